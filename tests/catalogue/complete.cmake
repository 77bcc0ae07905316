# Fails, naming each text, while a catalogue po/<lang>.po does not translate
# every text that the sources mark (po/extract.cmake): a text it lacks or
# leaves empty, a fuzzy translation (one that msgmerge guessed or a
# translator doubted), and a stale one, whose text the sources no longer
# have. msgfmt --check then holds each translation to the placeholders of
# its text; compose() fills "%s" in order, so none may be numbered ("%1$s").
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DXGETTEXT=... -DMSGMERGE=...
#       -DMSGATTRIB=... -DMSGFMT=... -P complete.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(pot "${WORK_DIR}/kestro-menu.pot")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SOURCE_DIR} -DXGETTEXT=${XGETTEXT}
                        -DOUTPUT=${pot} -P "${SOURCE_DIR}/po/extract.cmake"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the texts could not be extracted")
endif()
# A marker that no longer works would leave nothing to translate, and
# nothing to miss.
file(STRINGS "${pot}" texts ENCODING UTF-8 REGEX "^msgid \"")
list(LENGTH texts count)
math(EXPR count "${count} - 1")  # the header
if(count LESS 50)
    message(FATAL_ERROR "only ${count} texts extracted from the sources: are they still marked "
                        "N_() and NP_()?")
endif()

# Prints the entries of `po` that msgattrib keeps with `filter`, with their
# places in the sources, and sets <found> when there is one.
function(entries po filter title found)
    execute_process(COMMAND "${MSGATTRIB}" ${filter} --no-wrap "${po}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "msgattrib ${filter} ${po} failed:\n${errors}")
    endif()
    # The header entry (msgid "") is no text.
    string(REGEX REPLACE "^(#[^\n]*\n)*msgid \"\"\nmsgstr \"\"\n(\"[^\n]*\n)*\n?" "" out "${out}")
    if(NOT out STREQUAL "")
        # Indented, so that CMake shows the lines as they are.
        string(STRIP "${out}" out)
        string(REPLACE "\n" "\n  " out "${out}")
        message(SEND_ERROR "${title}:\n  ${out}\n")
        set(${found} TRUE PARENT_SCOPE)
    endif()
endfunction()

file(GLOB catalogues "${SOURCE_DIR}/po/*.po")
if(NOT catalogues)
    message(FATAL_ERROR "no catalogue in ${SOURCE_DIR}/po")
endif()
set(failed FALSE)
foreach(po IN LISTS catalogues)
    get_filename_component(name "${po}" NAME)
    set(merged "${WORK_DIR}/${name}")
    # Without fuzzy matching a new or changed text stays untranslated,
    # and a text that is gone becomes obsolete.
    execute_process(COMMAND "${MSGMERGE}" --quiet --no-fuzzy-matching --output-file=${merged}
                            "${po}" "${pot}"
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "msgmerge ${po} failed:\n${errors}")
    endif()
    entries("${merged}" --untranslated "po/${name} has no translation of" failed)
    entries("${po}" --only-fuzzy
            "po/${name} has fuzzy translations (check them, then remove \"#, fuzzy\")" failed)
    entries("${merged}" --only-obsolete
            "po/${name} has stale translations, of texts the sources no longer have (remove them)"
            failed)
    execute_process(COMMAND "${MSGFMT}" --check --output-file=/dev/null "${po}"
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(SEND_ERROR "msgfmt --check po/${name}:\n${errors}")
        set(failed TRUE)
    endif()
    file(STRINGS "${po}" numbered ENCODING UTF-8 REGEX "%[0-9]+\\$")
    if(numbered)
        string(REPLACE ";" "\n  " numbered "${numbered}")
        message(SEND_ERROR "po/${name}: numbered placeholders, which the program does not "
                           "fill; keep the order of the text's %s:\n  ${numbered}\n")
        set(failed TRUE)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "the catalogues are not complete: see po/README")
endif()
list(LENGTH catalogues languages)
message(STATUS "${languages} catalogue(s) translate all ${count} texts of the sources")
