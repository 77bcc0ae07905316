# Checks the manual pages: mandoc finds nothing to warn about, and every
# option letter of the scanner's option string has an entry in both pages.
# cmake -DSOURCE_DIR=... -DMANDOC=... -P man_pages.cmake
file(READ "${SOURCE_DIR}/cli/driver.h" driver)
string(REGEX MATCH "kOptionString\\[\\] = \"([^\"]*)\"" found "${driver}")
if(NOT found)
    message(FATAL_ERROR "option string not found in cli/driver.h")
endif()
string(REPLACE ":" "" letters "${CMAKE_MATCH_1}")

foreach(page man/kestro.1 man/ja/kestro.1)
    execute_process(COMMAND "${MANDOC}" -T lint -W warning "${SOURCE_DIR}/${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "mandoc: ${page}:\n${out}")
    endif()
    file(READ "${SOURCE_DIR}/${page}" text)
    string(LENGTH "${letters}" count)
    math(EXPR last "${count} - 1")
    foreach(k RANGE ${last})
        string(SUBSTRING "${letters}" ${k} 1 letter)
        # An entry of the options list: .TP, then .B -x or .BI -x "arg".
        string(REGEX MATCH "\n\\.TP\n\\.BI? \\\\-${letter}[\n ]" entry "${text}")
        if(NOT entry)
            message(FATAL_ERROR "${page} has no entry for -${letter}")
        endif()
    endforeach()
endforeach()
message(STATUS "both pages lint clean and list: ${letters}")
