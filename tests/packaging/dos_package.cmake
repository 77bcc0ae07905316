# The MS-DOS package: made by the DOS build, unpacked, its texts Shift-JIS
# with CR LF line ends, and its KESTRO.EXE run under DOSBox through
# COMMAND.COM, as a user runs it, listing the sample host with the Linux
# build's bytes.
# cmake -DDOS_BUILD=... -DWORK_DIR=... -DVERSION=... -DKESTRO=... -DDOSBOX=...
#       -DICONV=... -DSAMPLE=... -DDOSBOX_CONF=... -P dos_package.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${DOS_BUILD} --target dos_package
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the package was not made")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/c)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${DOS_BUILD}/kestro-${VERSION}-dos.zip
                WORKING_DIRECTORY ${WORK_DIR}/c RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "kestro-${VERSION}-dos.zip does not unpack")
endif()
file(GLOB unpacked RELATIVE ${WORK_DIR}/c ${WORK_DIR}/c/*)
list(SORT unpacked)
if(NOT unpacked STREQUAL "KESTRO-E.TXT;KESTRO.EXE;KESTRO.TXT;README.TXT")
    message(FATAL_ERROR "the package holds ${unpacked}")
endif()
foreach(text KESTRO.TXT KESTRO-E.TXT README.TXT)
    file(READ ${WORK_DIR}/c/${text} bytes HEX)
    # Every LF (0a) has its CR (0d) before it, and the text ends with one.
    string(REGEX REPLACE "(..)" " \\1" bytes "${bytes}")
    string(REGEX MATCHALL " 0a" lf "${bytes}")
    string(REGEX MATCHALL " 0d 0a" crlf "${bytes}")
    list(LENGTH lf lf_count)
    list(LENGTH crlf crlf_count)
    string(REGEX MATCH " 0d 0a$" last "${bytes}")
    if(NOT lf_count EQUAL crlf_count OR NOT last)
        message(FATAL_ERROR "${text} has a line that does not end in CR LF")
    endif()
    execute_process(COMMAND ${ICONV} -f CP932 -t UTF-8 ${WORK_DIR}/c/${text}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${text} is not Shift-JIS")
    endif()
endforeach()
execute_process(COMMAND ${ICONV} -f CP932 -t UTF-8 ${WORK_DIR}/c/KESTRO.TXT
                OUTPUT_VARIABLE japanese)
if(NOT japanese MATCHES "名前")
    message(FATAL_ERROR "KESTRO.TXT is not the Japanese page")
endif()

file(COPY ${SAMPLE} DESTINATION ${WORK_DIR}/c)
file(COPY_FILE ${DOSBOX_CONF} ${WORK_DIR}/dosbox.conf)
# Each run's exit status as COMMAND.COM's IF ERRORLEVEL sees it: NAME.ST
# holds "ok" only where the status is the one expected (0 for the listings,
# exactly 1 for a data file that is not there). The shell creates the file
# of a redirection whatever the IF decides: it is its bytes that tell.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK_DIR} SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            timeout 60 ${DOSBOX} -conf dosbox.conf -c "mount c c" -c "c:"
            -c "KESTRO -h -i > TREE.TXT" -c "IF NOT ERRORLEVEL 1 ECHO ok>TREE.ST"
            -c "KESTRO -o FLAT.TXT -d MENU.DAT" -c "IF NOT ERRORLEVEL 1 ECHO ok>FLAT.ST"
            -c "KESTRO -d NONE.DAT > NONE.TXT"
            -c "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO ok>NONE.ST" -c exit
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "DOSBox ended with ${status}")
endif()
foreach(run TREE FLAT NONE)
    set(said "")
    if(EXISTS ${WORK_DIR}/c/${run}.ST)
        file(READ ${WORK_DIR}/c/${run}.ST said HEX)
    endif()
    # "ok" CR LF
    if(NOT said STREQUAL "6f6b0d0a")
        message(FATAL_ERROR "KESTRO.EXE from the package ended its ${run} run with another status")
    endif()
endforeach()
foreach(run "TREE.TXT;-h;-i" "FLAT.TXT;-d;MENU.DAT")
    list(POP_FRONT run out)
    # Read as hex: file(READ) takes the CR of each line end away.
    execute_process(COMMAND ${KESTRO} ${run} WORKING_DIRECTORY ${WORK_DIR}/c
                    OUTPUT_FILE ${WORK_DIR}/expected.txt RESULT_VARIABLE status)
    file(READ ${WORK_DIR}/expected.txt expected HEX)
    file(READ ${WORK_DIR}/c/${out} got HEX)
    if(NOT status EQUAL 0 OR NOT got STREQUAL expected)
        message(FATAL_ERROR "KESTRO.EXE from the package wrote ${out} other than kestro")
    endif()
endforeach()
message(STATUS "kestro-${VERSION}-dos.zip unpacks and its KESTRO.EXE lists the sample host")
