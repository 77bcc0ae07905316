# kestro loads the C library and nothing else, and neither sets its locale
# nor looks up a message catalogue: its texts are its own, whatever the
# user's locale. (kestro-menu, in the same core library, does both.)
# cmake -DKESTRO=... -DNM=... -P kestro_libc_only.cmake
execute_process(COMMAND ldd "${KESTRO}" RESULT_VARIABLE status OUTPUT_VARIABLE libraries)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${KESTRO} failed:\n${libraries}")
endif()
string(REGEX REPLACE "\n$" "" libraries "${libraries}")
string(REPLACE "\n" ";" lines "${libraries}")
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t].*" "" name "${line}")
    if(NOT name MATCHES "^(linux-vdso\\.so\\.1|libc\\.so\\.6|/lib[^ ]*/ld-linux[^ /]*\\.so\\.[0-9]+)$")
        message(FATAL_ERROR "kestro loads ${name}; it must load the C library alone:\n${libraries}")
    endif()
endforeach()
execute_process(COMMAND "${NM}" -D --undefined-only "${KESTRO}" RESULT_VARIABLE status
                OUTPUT_VARIABLE symbols)
string(REGEX MATCHALL "[a-z_]*(setlocale|gettext|textdomain)[a-z_]*" calls "${symbols}")
if(NOT status EQUAL 0 OR calls)
    message(FATAL_ERROR "kestro calls ${calls} (nm status ${status})")
endif()
message(STATUS "kestro loads only the C library and reads no catalogue")
