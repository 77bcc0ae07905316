# Checks the manual page texts of the check and graph commands, which wait
# to be pasted into the kestro-menu pages: each, put under a page's title
# and first sections, gives mandoc nothing to warn about.
# cmake -DSOURCE_DIR=... -DMANDOC=... -DWORK_DIR=... -P man_fragments.cmake
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(lang en ja)
    file(READ "${SOURCE_DIR}/man/check-graph.${lang}.txt" text)
    set(page "${WORK_DIR}/check-graph.${lang}.1")
    file(WRITE "${page}"
         ".TH KESTRO-MENU 1 2026-12-20 \"kestro 1.1\" \"User Commands\"\n"
         ".SH NAME\nkestro-menu \\- edit a host's menus as text\n.SH DESCRIPTION\n${text}")
    execute_process(COMMAND "${MANDOC}" -T lint -W warning "${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "mandoc: man/check-graph.${lang}.txt:\n${out}")
    endif()
endforeach()
message(STATUS "both texts lint clean")
