# Checks the manual pages: mandoc finds nothing to warn about in any page,
# every Japanese page is left-adjusted and unhyphenated, every page names
# the pages of the other programs under SEE ALSO, every option letter of
# the scanner's option string has an entry in both kestro pages, and no
# word is split at its hyphen at 80 columns.
# cmake -DSOURCE_DIR=... -DMANDOC=... -P man_pages.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${SOURCE_DIR}/cli/kestro/driver.h" driver)
string(REGEX MATCH "kOptionString\\[\\] = \"([^\"]*)\"" found "${driver}")
if(NOT found)
    message(FATAL_ERROR "option string not found in cli/kestro/driver.h")
endif()
string(REPLACE ":" "" letters "${CMAKE_MATCH_1}")

file(GLOB pages RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/man/*.[1-9]" "${SOURCE_DIR}/man/*/*.[1-9]")
foreach(page IN LISTS pages)
    execute_process(COMMAND "${MANDOC}" -T lint -W warning "${SOURCE_DIR}/${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "mandoc: ${page}:\n${out}")
    endif()
endforeach()

# Justified Japanese lines come out with the blanks around ASCII words
# stretched, as Japanese runs have none to widen; and hyphens do not belong
# in words set inside Japanese text. Both requests come after .TH, which
# may reset them, and before the first section.
foreach(page IN LISTS pages)
    if(NOT page MATCHES "^man/ja/")
        continue()
    endif()
    file(READ "${SOURCE_DIR}/${page}" text)
    string(FIND "${text}" "\n.SH " end)
    string(SUBSTRING "${text}" 0 ${end} head)
    if(NOT head MATCHES "^\\.TH [^\n]*\n(.*\n)?\\.ad l\n"
       OR NOT head MATCHES "^\\.TH [^\n]*\n(.*\n)?\\.nh(\n|$)")
        message(FATAL_ERROR "${page} lacks .ad l and .nh between .TH and the first .SH")
    endif()
endforeach()

# SEE ALSO (関連項目 in Japanese) names every other program's page as
# .BR name (section).
file(GLOB programs RELATIVE "${SOURCE_DIR}/man" "${SOURCE_DIR}/man/*.[1-9]")
foreach(page IN LISTS pages)
    file(READ "${SOURCE_DIR}/${page}" text)
    string(REGEX MATCH "\n\\.SH (SEE ALSO|\"SEE ALSO\"|関連項目)\n(([^.]|\\.[^S]|\\.S[^H])[^\n]*\n)*" see_also "${text}")
    if(NOT see_also)
        message(FATAL_ERROR "${page} has no SEE ALSO section")
    endif()
    get_filename_component(own "${page}" NAME)
    foreach(other IN LISTS programs)
        if(other STREQUAL own)
            continue()
        endif()
        string(REGEX REPLACE "^(.*)\\.([1-9])$" "\\1;\\2" parts "${other}")
        list(GET parts 0 name)
        list(GET parts 1 section)
        string(REPLACE "-" "\\\\?-" name_pattern "${name}")
        if(NOT see_also MATCHES "\n\\.BR ${name_pattern} \\(${section}\\)")
            message(FATAL_ERROR "${page}: SEE ALSO does not name ${name}(${section})")
        endif()
    endforeach()
endforeach()

foreach(page man/kestro.1 man/ja/kestro.1)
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
# The example of an indent of two blanks keeps both where it is rendered:
# .B joins its arguments with one blank, so the command is one quoted
# argument (an unpaddable blank would render as U+00A0).
string(ASCII 8 backspace)
foreach(page man/kestro.1 man/ja/kestro.1)
    execute_process(COMMAND "${MANDOC}" -T utf8 "${SOURCE_DIR}/${page}"
                    OUTPUT_VARIABLE rendered RESULT_VARIABLE status)
    string(REGEX REPLACE "[^\n]${backspace}" "" rendered "${rendered}")
    if(NOT status EQUAL 0 OR NOT rendered MATCHES "kestro -h -s , -r \"  \" -p dat\n")
        message(FATAL_ERROR "${page}: the example of -r does not render with two blanks")
    endif()
endforeach()

# At 80 columns no word is split at its hyphen (menu-/file) nor シフト from
# JIS: such words are written with \- and シフト\~JIS, which no renderer
# breaks.
foreach(page IN LISTS pages)
    execute_process(COMMAND "${MANDOC}" -T utf8 -O width=80 "${SOURCE_DIR}/${page}"
                    OUTPUT_VARIABLE rendered RESULT_VARIABLE status)
    string(REGEX REPLACE "[^\n]${backspace}" "" rendered "${rendered}")
    string(REGEX MATCH "[^\n]*([A-Za-z]-|シフト)\n" split "${rendered}")
    if(NOT status EQUAL 0 OR split)
        message(FATAL_ERROR "${page}: a word split at 80 columns:\n${split}")
    endif()
endforeach()

list(JOIN pages " " listed)
message(STATUS "lint clean: ${listed}; both kestro pages list: ${letters}")
