# Extracts every text that kestro-menu marks for translation (N_ and NP_,
# platform/catalog.h) into a template, for the catalogue test and for
# updating the catalogues (po/README). The texts live in
# cli/kestro-menu/ and views/; a new file there is found by itself.
# cmake -DSOURCE_DIR=... -DXGETTEXT=... -DOUTPUT=<file.pot> -P extract.cmake
file(GLOB sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/cli/kestro-menu/*.h" "${SOURCE_DIR}/cli/kestro-menu/*.cpp"
     "${SOURCE_DIR}/views/*.h" "${SOURCE_DIR}/views/*.cpp")
list(SORT sources)
# Only the project's own markers: --keyword= turns off xgettext's defaults
# (gettext, _ and the like), which the code does not use.
execute_process(COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8
                        --keyword= --keyword=N_ --keyword=NP_:1,2
                        --add-comments=TRANSLATORS: --sort-by-file
                        --package-name=kestro-menu
                        --msgid-bugs-address=kestro-devel@lists.example.org
                        --output=${OUTPUT} ${sources}
                WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "xgettext failed:\n${errors}")
endif()
