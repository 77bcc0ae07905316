# Installs into a fresh prefix and runs the installed kestro-menu; its pages
# may be installed compressed.
# cmake -DBUILD_DIR=... -DWORK_DIR=... -P menu_install.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
foreach(f bin/kestro-menu share/man/man1/kestro-menu.1* share/man/ja/man1/kestro-menu.1*)
    file(GLOB found "${WORK_DIR}/${f}")
    if(NOT found)
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
execute_process(COMMAND "${WORK_DIR}/bin/kestro-menu" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE banner)
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro-menu 1\\.1\n")
    message(FATAL_ERROR "installed kestro-menu --version gave ${status}: ${banner}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
