# kestro-VERSION-dos.zip: KESTRO.EXE, the two manual pages of kestro as
# plain text in Shift-JIS with CR LF line ends, and README.TXT. The pages
# are formatted by the build machine's mandoc, without its overstrikes.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DVERSION=... -DMANDOC=... -DPERL=...
#       -DICONV=... -P dos_package.cmake
cmake_minimum_required(VERSION 3.25)
set(stage ${BUILD_DIR}/dos-package)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${BUILD_DIR}/KESTRO.EXE DESTINATION ${stage})

# One page: formatted, its overstrikes taken away, in Shift-JIS, CR LF. The
# no-break space that mandoc writes for an unbreakable blank (a number and
# its unit) is a blank: code page 932 has none.
function(dos_text page locale out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} ${MANDOC} -T utf8 -O width=78 ${page}
        COMMAND ${PERL} -CSD -pe [[s/.\x08//g; s/\x{A0}/ /g; s/\n/\r\n/]]
        COMMAND ${ICONV} -f UTF-8 -t CP932
        OUTPUT_FILE ${stage}/${out}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${page} cannot be made ${out}: ${status}")
    endif()
endfunction()
dos_text(${SOURCE_DIR}/man/ja/kestro.1 ja_JP.UTF-8 KESTRO.TXT)
dos_text(${SOURCE_DIR}/man/kestro.1 C.UTF-8 KESTRO-E.TXT)

file(READ ${SOURCE_DIR}/packaging/dos/README.TXT readme)
string(REPLACE "@VERSION@" "${VERSION}" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${stage}/README.TXT "${readme}")

set(zip ${BUILD_DIR}/kestro-${VERSION}-dos.zip)
file(REMOVE ${zip})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2026-01-01
            KESTRO.EXE KESTRO.TXT KESTRO-E.TXT README.TXT
    WORKING_DIRECTORY ${stage}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "kestro-${VERSION}-dos.zip cannot be made")
endif()
message(STATUS "made ${zip}")
