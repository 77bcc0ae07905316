# Checks the manual pages of kestro-menu: mandoc finds nothing to warn about,
# every command of the command table and every long option has an entry in
# both pages, and the Japanese page is set left-adjusted (justified lines
# would widen the blanks between Japanese and ASCII words) and has no line
# break between two Japanese characters without \c (groff sets a blank for
# the break, as between English words).
# cmake -DSOURCE_DIR=... -DMANDOC=... -P menu_man_pages.cmake
file(READ "${SOURCE_DIR}/cli/kestro-menu/driver.cpp" tool)
string(REGEX MATCHALL "\\{\"[a-z]+\", k[A-Za-z]+Synopsis" rows "${tool}")
string(REGEX MATCHALL "\\{\"[a-z]+\", (true|false), '" options "${tool}")
if(NOT rows OR NOT options)
    message(FATAL_ERROR "command table or long options not found in cli/kestro-menu/driver.cpp")
endif()
foreach(page man/kestro-menu.1 man/ja/kestro-menu.1)
    execute_process(COMMAND "${MANDOC}" -T lint -W warning "${SOURCE_DIR}/${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "mandoc: ${page}:\n${out}")
    endif()
    file(READ "${SOURCE_DIR}/${page}" text)
    foreach(row ${rows})
        string(REGEX REPLACE "^\\{\"([a-z]+)\".*" "\\1" command "${row}")
        if(NOT text MATCHES "\n\\.TP\n\\.B ${command}\n")
            message(FATAL_ERROR "${page} has no entry for the command ${command}")
        endif()
    endforeach()
    foreach(option ${options})
        string(REGEX REPLACE "^\\{\"([a-z]+)\".*" "\\1" name "${option}")
        if(NOT text MATCHES "\n\\.TP\n\\.B[IR]? [^\n]*\\\\-\\\\-${name}")
            message(FATAL_ERROR "${page} has no entry for the option --${name}")
        endif()
    endforeach()
endforeach()
file(READ "${SOURCE_DIR}/man/ja/kestro-menu.1" ja)
if(NOT ja MATCHES "\n\\.ad l\n")
    message(FATAL_ERROR "man/ja/kestro-menu.1 is not left-adjusted (.ad l)")
endif()
# A text line (no request or macro) that ends in a byte outside printable
# ASCII, then one that starts with one: in this page, Japanese on both sides
# of the break.
string(REGEX MATCH "(^|\n)[^.'\n][^\n]*[^\t\n -~]\n[^\t\n -~][^\n]*" joint "${ja}")
if(joint)
    message(FATAL_ERROR "man/ja/kestro-menu.1: end the line with \\c, so that groff sets "
                        "no blank between the Japanese text of two lines:\n${joint}")
endif()
message(STATUS "both kestro-menu pages lint clean and list every command and option")
