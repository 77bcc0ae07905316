# Builds the Debian package and checks what it holds.
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DDPKG_DEB=... -P package.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs "${WORK_DIR}/kestro_1.1*_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one kestro_1.1 package, found: ${debs}")
endif()
execute_process(COMMAND "${DPKG_DEB}" --contents ${debs} OUTPUT_VARIABLE contents
                RESULT_VARIABLE status)
foreach(f ./usr/bin/kestro ./usr/share/man/man1/kestro.1 ./usr/share/man/ja/man1/kestro.1)
    string(FIND "${contents}" " ${f}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "package lacks ${f}:\n${contents}")
    endif()
endforeach()
execute_process(COMMAND "${DPKG_DEB}" --field ${debs} Package Version Description
                OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: kestro\nVersion: 1\\.1")
    message(FATAL_ERROR "package fields:\n${fields}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
