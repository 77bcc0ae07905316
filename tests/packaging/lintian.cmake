# Runs Debian's lintian on the package that package.cmake built, pedantic
# and with its informational and experimental tags: any tag fails but for
# those below, each with the reason it is no fault.
# cmake -DPACKAGE_DIR=... -DLINTIAN=... -DHARDENED=ON|OFF -P lintian.cmake
file(GLOB debs "${PACKAGE_DIR}/kestro_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${PACKAGE_DIR}, found: ${debs}")
endif()

# The tags that may stand, as "tag [file]".
set(explained
    # Both are built with _FORTIFY_SOURCE=2, but where a program calls the
    # functions that have fortified forms (memcpy, memset, strcpy, fread)
    # only on buffers whose size the compiler cannot know, none becomes a
    # checked call, and lintian can tell that apart from a build without
    # the flag only by the checked calls it finds.
    "hardening-no-fortify-functions [usr/bin/kestro]"
    "hardening-no-fortify-functions [usr/bin/kestro-menu]"
    # Linked without -z now, which would cost kestro a tenth of its run
    # (cmake/package.cmake); the relocations are read-only all the same.
    "hardening-no-bindnow [usr/bin/kestro]"
    "hardening-no-bindnow [usr/bin/kestro-menu]")
if(NOT HARDENED)
    # A build without the hardening flags: a Debug, sanitizer or fuzzing
    # build, or one with KESTRO_HARDENING off. Its package is for tests.
    foreach(program kestro kestro-menu)
        foreach(missing bindnow fortify-functions relro stackprotector)
            list(APPEND explained "hardening-no-${missing} [usr/bin/${program}]")
        endforeach()
    endforeach()
endif()

# Tags come on standard output. Standard error carries lintian's own
# notes, such as its advice against running as root, which are no finding.
execute_process(COMMAND "${LINTIAN}" --pedantic --display-info --display-experimental
                        --tag-display-limit 0 ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE notes)
string(REGEX REPLACE "\n$" "" tags "${tags}")
string(REPLACE "\n" ";" lines "${tags}")
set(unexplained "")
foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^N: ")
        continue()
    endif()
    string(REGEX REPLACE "^[A-Z]: kestro[^:]*: " "" tag "${line}")
    list(FIND explained "${tag}" known)
    if(known EQUAL -1)
        string(APPEND unexplained "${line}\n")
    endif()
endforeach()
if(NOT status EQUAL 0 OR NOT unexplained STREQUAL "")
    message(FATAL_ERROR "lintian gave ${status}:\n${unexplained}${notes}")
endif()
message(STATUS "lintian: no tag but those explained\n${tags}")
