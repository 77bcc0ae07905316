# Writes a manual page as HTML with mandoc, for the Windows package.
# cmake -DMANDOC=... -DPAGE=... -DOUTPUT=... -P html-page.cmake
#
# A Japanese page breaks its lines for a terminal at each \*(JB under
# mandoc (see scripts/ja-man-breaks); a browser breaks Japanese lines by
# itself, so here every \*(JB is a mere break point.
file(READ "${PAGE}" text)
string(REPLACE "\\*(JB" "\\:" text "${text}")
set(source "${OUTPUT}.roff")
file(WRITE "${source}" "${text}")
execute_process(COMMAND "${MANDOC}" -T html -W warning "${source}"
                OUTPUT_FILE "${OUTPUT}.new" ERROR_VARIABLE messages RESULT_VARIABLE status)
file(REMOVE "${source}")
if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
    file(REMOVE "${OUTPUT}.new")
    message(FATAL_ERROR "mandoc -T html ${PAGE}: ${status}\n${messages}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
