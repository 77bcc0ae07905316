# Checks that kestro needs no shared library but the C library (and the
# dynamic loader): no C++ runtime, whose loading would cost more than the
# listing itself. kestro-menu, which uses the standard containers, may.
# cmake -DREADELF=... -DBINARY=... -P only_libc.cmake
execute_process(COMMAND "${READELF}" -d "${BINARY}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -d ${BINARY} failed:\n${err}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${out}")
if(NOT needed)
    message(FATAL_ERROR "no shared library found in the dynamic section of ${BINARY}")
endif()
foreach(library ${needed})
    if(NOT library MATCHES "\\[(libc\\.so\\.[0-9]+|ld-linux[^]]*)\\]$")
        message(FATAL_ERROR "${BINARY} needs more than the C library: ${library}")
    endif()
endforeach()
message(STATUS "${BINARY} needs only: ${needed}")
