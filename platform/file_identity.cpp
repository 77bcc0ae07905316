// Identities compared, the same on every system.
#include "platform/file_identity.h"

namespace kestro {

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.index == b.index;
}

}  // namespace kestro
