/*
 * Turns an errno value into a FileResult by one switch for reads and one for writes, since a full
 * device or a size limit has its own result only when writing. The value is passed in, so a caller
 * can save errno before close changes it.
 */
#include "platform/file_result.h"

#include <cerrno>

namespace kestro {

FileResult read_failure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileResult::kNotFound;
    case EACCES:
    case EPERM:
        return FileResult::kDenied;
    case EISDIR:
        return FileResult::kIsDirectory;
    case ENAMETOOLONG:
        return FileResult::kPathTooLong;
    case ELOOP:
        return FileResult::kLinkLoop;
    default:
        return FileResult::kReadFailed;
    }
}

FileResult write_failure(int error) {
    switch (error) {
    case ENOENT:
    // ENOTDIR comes from a path such as a/b where a is a plain file.
    case ENOTDIR:
        return FileResult::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileResult::kDenied;
    case EISDIR:
        return FileResult::kIsDirectory;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileResult::kNoSpace;
    case EFBIG:
        return FileResult::kSizeLimit;
    case ENAMETOOLONG:
        return FileResult::kPathTooLong;
    case ELOOP:
        return FileResult::kLinkLoop;
    // EINTR would end here, so write_fd retries it first.
    default:
        return FileResult::kWriteFailed;
    }
}

}  // namespace kestro
