# Builds the ZIP package of the MinGW build, unpacks it, checks what it
# holds and runs both programs from it under Wine.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DWINE=...
#       -DOBJDUMP=... -P windows_package.cmake
cmake_minimum_required(VERSION 3.25)

# line_ends(<file> <crlf> <lf>): how many CR LF pairs and how many LF
# bytes in all the file holds, and whether it ends in CR LF (<crlf>_last).
# file(READ) as text would drop the CRs, so the bytes are read as hex.
function(line_ends file crlf lf)
    file(READ "${file}" hex HEX)
    string(REGEX MATCHALL ".." bytes "${hex}")
    list(JOIN bytes " " spaced)
    string(REGEX MATCHALL "0d 0a" pairs "${spaced}")
    list(FILTER bytes INCLUDE REGEX "^0a$")
    list(LENGTH pairs pair_count)
    list(LENGTH bytes lf_count)
    set(${crlf} ${pair_count} PARENT_SCOPE)
    set(${lf} ${lf_count} PARENT_SCOPE)
    if(hex MATCHES "0d0a$")
        set(${crlf}_last TRUE PARENT_SCOPE)
    else()
        set(${crlf}_last FALSE PARENT_SCOPE)
    endif()
endfunction()
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G ZIP --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()
set(name "kestro-${VERSION}-win64")
if(NOT EXISTS "${WORK_DIR}/${name}.zip")
    file(GLOB made "${WORK_DIR}/*.zip")
    message(FATAL_ERROR "expected ${name}.zip, found: ${made}")
endif()
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${WORK_DIR}/${name}.zip"
                WORKING_DIRECTORY "${WORK_DIR}/unpacked" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${name}.zip")
endif()

# One folder: the programs, the README and the licence, and every manual
# page of man/ as HTML, in doc/ or doc/<language>/.
set(dir "${WORK_DIR}/unpacked/${name}")
set(expected kestro.exe kestro-menu.exe README.txt LICENSE.txt)
file(GLOB pages RELATIVE "${SOURCE_DIR}/man" "${SOURCE_DIR}/man/*.[1-9]" "${SOURCE_DIR}/man/*/*.[1-9]")
foreach(page IN LISTS pages)
    string(REGEX REPLACE "\\.[1-9]$" ".html" html "doc/${page}")
    list(APPEND expected "${html}")
endforeach()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${WORK_DIR}/unpacked"
     "${WORK_DIR}/unpacked/*")
list(TRANSFORM expected PREPEND "${name}/")
list(SORT expected)
list(SORT found)
if(NOT found STREQUAL expected)
    string(REPLACE ";" "\n  " found "${found}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${name}.zip holds:\n  ${found}\nexpected:\n  ${expected}")
endif()

# Stripped: no symbols, no debugging information.
foreach(program kestro.exe kestro-menu.exe)
    execute_process(COMMAND "${OBJDUMP}" -h -t "${dir}/${program}" OUTPUT_VARIABLE dump
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT dump MATCHES "SYMBOL TABLE:\nno symbols" OR dump MATCHES "\\.debug")
        message(FATAL_ERROR "${program} in the package is not stripped:\n${dump}")
    endif()
endforeach()

# The texts with CR LF line ends; the licence is LICENSE.
# (LICENSE is ASCII, so its bytes' hex digits cannot pair up across bytes.)
file(READ "${dir}/LICENSE.txt" license HEX)
file(READ "${SOURCE_DIR}/LICENSE" source HEX)
string(REPLACE "0a" "0d0a" source "${source}")
if(NOT license STREQUAL source)
    message(FATAL_ERROR "LICENSE.txt is not LICENSE with CR LF line ends")
endif()
file(STRINGS "${dir}/README.txt" first LIMIT_COUNT 1)
line_ends("${dir}/README.txt" crlf lf)
if(NOT first STREQUAL "kestro ${VERSION} for Windows" OR NOT crlf EQUAL lf OR NOT crlf_last)
    message(FATAL_ERROR "README.txt does not name the version, or not every line ends in CR LF")
endif()
foreach(page IN LISTS pages)
    string(REGEX REPLACE "\\.[1-9]$" ".html" html "doc/${page}")
    get_filename_component(title "${page}" NAME)
    string(REGEX REPLACE "\\.([1-9])$" "(\\1)" title "${title}")
    string(TOUPPER "${title}" title)
    file(READ "${dir}/${html}" text)
    string(FIND "${text}" "<title>${title}</title>" at)
    if(NOT text MATCHES "^<!DOCTYPE html>\n" OR at EQUAL -1)
        message(FATAL_ERROR "${html} is not the HTML page of ${page}")
    endif()
endforeach()

# Both programs run from the unpacked folder: the banners (execute_process
# reads CR LF as LF; the exact bytes are the end-to-end tests'), the sample
# host's description, and its tree listing (Shift-JIS, CR LF line ends:
# the header row, then 19 menus).
string(REPLACE "." "\\." version_pattern "${VERSION}")
execute_process(COMMAND ${WINE} "${dir}/kestro.exe" -V
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE banner)
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro 1\\.1\n")
    message(FATAL_ERROR "kestro.exe -V from the package gave ${status}: ${banner}")
endif()
execute_process(COMMAND ${WINE} "${dir}/kestro-menu.exe" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE banner)
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro-menu ${version_pattern}\n")
    message(FATAL_ERROR "kestro-menu.exe --version from the package gave ${status}: ${banner}")
endif()
execute_process(COMMAND ${WINE} "${dir}/kestro-menu.exe" dump "Z:${SOURCE_DIR}/examples/MENU.DAT"
                RESULT_VARIABLE status OUTPUT_FILE "${WORK_DIR}/sample-host.txt")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/sample-host.txt"
                        "${SOURCE_DIR}/examples/sample-host.txt"
                RESULT_VARIABLE differ)
if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
    message(FATAL_ERROR "kestro-menu.exe dump of the sample host gave ${status}, "
                        "not examples/sample-host.txt")
endif()
# To -o: a standard output that Wine passes on from a POSIX descriptor cannot
# be told from the data file, and kestro writes nothing to it.
execute_process(COMMAND ${WINE} "${dir}/kestro.exe" -i -h -p "Z:${SOURCE_DIR}/examples"
                        -o "Z:${WORK_DIR}/listing.txt"
                RESULT_VARIABLE status)
file(READ "${WORK_DIR}/listing.txt" head LIMIT 13 HEX)
# メニュー番号, the first column's name, in code page 932, and a tab.
if(NOT status EQUAL 0 OR NOT head STREQUAL "8381836a8385815b94d48d8609")
    message(FATAL_ERROR "kestro.exe -i -h of the sample host gave ${status}: ${head}...")
endif()
line_ends("${WORK_DIR}/listing.txt" crlf lf)
if(NOT crlf EQUAL 20 OR NOT lf EQUAL 20 OR NOT crlf_last)
    message(FATAL_ERROR "kestro.exe -i -h of the sample host: ${crlf} CR LF lines of ${lf}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "${name}.zip holds the stripped programs, the pages and the texts, and runs")
