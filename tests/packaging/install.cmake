# Installs into a fresh prefix, checks what it holds and runs the installed
# binaries.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P install.cmake
include("${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
check_installed_tree("${WORK_DIR}")
execute_process(COMMAND "${WORK_DIR}/bin/kestro" -V RESULT_VARIABLE status
                ERROR_VARIABLE banner)
# Both banners name the version the package is built as. (execute_process
# reads CR LF as LF; the exact bytes are checked elsewhere.)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro ${version_pattern}\n")
    message(FATAL_ERROR "installed kestro -V gave ${status}: ${banner}")
endif()
execute_process(COMMAND "${WORK_DIR}/bin/kestro-menu" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE banner)
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro-menu ${version_pattern}\n")
    message(FATAL_ERROR "installed kestro-menu --version gave ${status}: ${banner}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
