# Runs Debian's lintian on the package that package.cmake built: any error
# or warning fails; informational tags are shown only.
# cmake -DPACKAGE_DIR=... -DLINTIAN=... -P lintian.cmake
if(NOT LINTIAN)
    # The test's SKIP_REGULAR_EXPRESSION matches this.
    message(STATUS "lintian is not installed: the package is not checked")
    return()
endif()
file(GLOB debs "${PACKAGE_DIR}/kestro_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${PACKAGE_DIR}, found: ${debs}")
endif()
# Tags come on standard output. Standard error carries lintian's own
# notes, such as its advice against running as root, which are no finding.
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning --display-info
                        --tag-display-limit 0 ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE notes)
if(NOT status EQUAL 0 OR tags MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian gave ${status}:\n${tags}${notes}")
endif()
message(STATUS "lintian: no errors or warnings\n${tags}")
