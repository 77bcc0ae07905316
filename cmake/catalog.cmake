# kestro-menu's message catalogues: po/<language>.po compiled by msgfmt into
# <build>/locale/<language>/LC_MESSAGES/kestro-menu.mo and installed into
# share/locale/<language>/LC_MESSAGES/, where platform/catalog.cpp looks for
# them beside the program's bin directory. Where the C library has no
# gettext (the Windows build), the program speaks English and no catalogue
# is built.
#
# `cmake --build <dir> --target update-po` extracts the texts of the sources
# and merges them into every po/<language>.po (po/README).

include(GNUInstallDirs)
find_package(Intl)
set(KESTRO_GETTEXT ${Intl_FOUND})

if(KESTRO_GETTEXT)
    find_program(KESTRO_MSGFMT msgfmt)
    if(NOT KESTRO_MSGFMT)
        message(FATAL_ERROR "msgfmt is needed for kestro-menu's catalogues: "
                            "apt-get install gettext")
    endif()
    # The install's locale directory as seen from its bin directory, so that
    # an install under any prefix finds its own catalogues.
    file(RELATIVE_PATH kestro_locale_from_bindir "${CMAKE_INSTALL_FULL_BINDIR}"
         "${CMAKE_INSTALL_FULL_LOCALEDIR}")
    set_property(SOURCE platform/catalog.cpp APPEND PROPERTY COMPILE_DEFINITIONS
                 KESTRO_GETTEXT
                 KESTRO_LOCALEDIR="${CMAKE_INSTALL_FULL_LOCALEDIR}"
                 KESTRO_LOCALE_FROM_BINDIR="${kestro_locale_from_bindir}")
    target_link_libraries(kestro_core PRIVATE Intl::Intl)

    file(GLOB kestro_catalogues RELATIVE "${PROJECT_SOURCE_DIR}/po" "${PROJECT_SOURCE_DIR}/po/*.po")
    set(kestro_mo_files)
    foreach(po IN LISTS kestro_catalogues)
        string(REGEX REPLACE "\\.po$" "" language "${po}")
        set(dir "${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES")
        # --check: every translation keeps the format placeholders of its
        # text, in order, and the header is complete.
        add_custom_command(OUTPUT "${dir}/kestro-menu.mo"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
            COMMAND "${KESTRO_MSGFMT}" --check --output-file=${dir}/kestro-menu.mo
                    "${PROJECT_SOURCE_DIR}/po/${po}"
            DEPENDS "${PROJECT_SOURCE_DIR}/po/${po}"
            COMMENT "Compiling the catalogue po/${po}"
            VERBATIM)
        list(APPEND kestro_mo_files "${dir}/kestro-menu.mo")
        install(FILES "${dir}/kestro-menu.mo"
                DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES")
    endforeach()
    add_custom_target(kestro_catalogues ALL DEPENDS ${kestro_mo_files})

    find_program(KESTRO_XGETTEXT xgettext)
    find_program(KESTRO_MSGMERGE msgmerge)
    if(KESTRO_XGETTEXT AND KESTRO_MSGMERGE)
        set(pot "${PROJECT_BINARY_DIR}/po/kestro-menu.pot")
        set(commands)
        foreach(po IN LISTS kestro_catalogues)
            list(APPEND commands COMMAND "${KESTRO_MSGMERGE}" --quiet --update --backup=none
                 --no-fuzzy-matching --add-location=file "${PROJECT_SOURCE_DIR}/po/${po}" "${pot}")
        endforeach()
        add_custom_target(update-po
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/po"
            COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                    -DXGETTEXT=${KESTRO_XGETTEXT} -DOUTPUT=${pot}
                    -P "${PROJECT_SOURCE_DIR}/po/extract.cmake"
            ${commands}
            COMMENT "Merging the texts of the sources into po/*.po"
            VERBATIM)
    endif()
endif()
