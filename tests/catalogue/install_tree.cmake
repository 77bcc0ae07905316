# Installs the build into a fresh prefix for the tests of kestro-menu's
# languages, which run the programs from there: an installed kestro-menu
# finds its catalogue beside its bin directory, as it does under any prefix.
# cmake -DBUILD_DIR=... -DTREE=... -P install_tree.cmake
file(REMOVE_RECURSE "${TREE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${TREE}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
