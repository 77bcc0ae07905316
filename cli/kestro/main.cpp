// The process entry point; everything else lives in the core library.
#include "cli/kestro/driver.h"

int main(int argc, char** argv) {
    return kestro::run(argc, argv);
}
