# What `cmake --install` puts into a prefix and what CPack puts into the
# packages. On Linux, the Debian package (cpack -G DEB), laid out as Debian
# wants it: programs in bin, manual pages and the changelog gzip-compressed,
# the copyright file in the machine-readable format. For Windows (the MinGW
# build), the ZIP package (cpack -G ZIP): one folder with the programs, a
# README and the licence, and the manual pages as HTML. Either way the same
# tree goes into a prefix and into the package. tests/packaging checks them,
# runs lintian on the Debian package and the Windows programs from the ZIP
# under Wine.
#
# To add a program and its manual pages, name the program in install(TARGETS)
# below and add one kestro_install_man() line for each page, e.g.
#     install(TARGETS kestro kestro-menu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
#     kestro_install_man(man/kestro-menu.1 1)
#     kestro_install_man(man/ja/kestro-menu.1 1 ja)
# and list bin/kestro-menu in kestro_installed_programs in
# tests/packaging/installed_tree.cmake (the tests find the pages of man/ and
# the completion files of completion/ by themselves and fail on any that is
# not installed). Its completion goes into completion/bash/<program> and
# completion/zsh/_<program>, named below. The program's target must exist
# before this file is included.

# The hardening flags that dpkg-buildflags gives Debian's own packages, but
# for -z now: stack protection, fortified C library calls and read-only
# relocations. Binding every symbol at start (-z now) would cost kestro a
# tenth of the instructions of a whole run (bench/run: 135,136 for -V
# without it, 148,819 with it), for a program that runs for a few
# milliseconds and loads only the C library. Every optimised build for
# Linux has the others, so the package
# and a prefix install hold the same programs; a Debug build (where
# _FORTIFY_SOURCE only warns) and the sanitizer and fuzzing builds (which
# check more than this) go without, and so does MinGW, whose C runtime has
# no fortified functions. bench/run measures what they cost: see the
# README's Performance section.
option(KESTRO_HARDENING "Build the programs with Debian's hardening flags" ON)
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(KESTRO_HARDENING AND NOT WIN32 AND NOT KESTRO_SANITIZE AND NOT KESTRO_FUZZ)
    foreach(target kestro_core kestro kestro-menu)
        target_compile_options(${target} PRIVATE
            "$<${optimised}:-fstack-protector-strong;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endforeach()
    foreach(target kestro kestro-menu)
        target_link_options(${target} PRIVATE "$<${optimised}:LINKER:-z,relro>")
    endforeach()
    # For the lintian test, which expects the hardening where it is done.
    set_target_properties(kestro PROPERTIES KESTRO_HARDENED "$<BOOL:${optimised}>")
endif()

# An example.org address: lintian only refuses hosts that are not domain
# names (such as localhost) and does not look the domain up. The domain is
# reserved for examples, so no mail goes astray; replace it when the
# project has a list of its own.
set(CPACK_PACKAGE_CONTACT "the kestro developers <kestro-devel@lists.example.org>")

set(CPACK_PACKAGE_NAME kestro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the kestro developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write the menu data of a BBS host as text")
# Lines of at most 80 characters; CPack indents them for the control file.
set(CPACK_PACKAGE_DESCRIPTION "\
kestro reads the menu data file (MENU.DAT) of a BBS host, an array of
64-byte records, and writes it as text: a flat listing in file order or an
indented tree listing from the top menu, six columns joined by a separator,
in Shift-JIS with CR LF line ends.
It never writes its data file.
kestro-menu writes the data file as editable UTF-8 text and builds it back
byte for byte, checks a host's menus for what the host would mishandle, and
draws them as a Graphviz graph.")
set(CPACK_STRIP_FILES ON)
# Only the tools and their texts go into the packages, not the build helpers.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};kestro;ALL;/")

if(WIN32)
    # The programs at the top of the folder, where a command prompt finds
    # them; the texts with CR LF line ends, for any Windows editor.
    install(TARGETS kestro kestro-menu RUNTIME DESTINATION .)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in"
                   "${PROJECT_BINARY_DIR}/windows/README.txt" @ONLY NEWLINE_STYLE CRLF)
    configure_file("${PROJECT_SOURCE_DIR}/LICENSE"
                   "${PROJECT_BINARY_DIR}/windows/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)
    install(FILES "${PROJECT_BINARY_DIR}/windows/README.txt"
                  "${PROJECT_BINARY_DIR}/windows/LICENSE.txt" DESTINATION .)

    # man/<page>.<n> as doc/<page>.html, man/<lang>/<page>.<n> as
    # doc/<lang>/<page>.html, made by the build machine's mandoc.
    find_program(KESTRO_MANDOC mandoc)
    if(NOT KESTRO_MANDOC)
        message(WARNING "mandoc not found: the Windows package lacks its manual pages")
    else()
        file(GLOB pages RELATIVE "${PROJECT_SOURCE_DIR}/man"
             "${PROJECT_SOURCE_DIR}/man/*.[1-9]" "${PROJECT_SOURCE_DIR}/man/*/*.[1-9]")
        set(html_pages "")
        foreach(page IN LISTS pages)
            string(REGEX REPLACE "\\.[1-9]$" ".html" html "${page}")
            set(output "${PROJECT_BINARY_DIR}/windows/doc/${html}")
            get_filename_component(dir "doc/${html}" DIRECTORY)
            add_custom_command(OUTPUT "${output}"
                COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/windows/${dir}"
                COMMAND "${CMAKE_COMMAND}" -DMANDOC=${KESTRO_MANDOC}
                        -DPAGE=${PROJECT_SOURCE_DIR}/man/${page} -DOUTPUT=${output}
                        -P "${PROJECT_SOURCE_DIR}/packaging/windows/html-page.cmake"
                DEPENDS "${PROJECT_SOURCE_DIR}/man/${page}"
                        "${PROJECT_SOURCE_DIR}/packaging/windows/html-page.cmake"
                COMMENT "Writing ${page} as HTML"
                VERBATIM)
            list(APPEND html_pages "${output}")
            install(FILES "${output}" DESTINATION "${dir}")
        endforeach()
        add_custom_target(kestro_html_pages ALL DEPENDS ${html_pages})
    endif()
    set(CPACK_GENERATOR ZIP)
    include(CPack)
    return()
endif()

include(GNUInstallDirs)

# Debian wants manual pages and changelogs compressed with gzip -9; -n keeps
# the file name and time stamp out of the header, so every build of the same
# source gives the same bytes.
find_program(KESTRO_GZIP gzip REQUIRED)

# Compresses <source> (relative to the source tree) at build time and
# installs it into <destination> as <name>.gz.
function(kestro_install_gzipped source destination)
    get_filename_component(name "${source}" NAME)
    set(dir "${PROJECT_BINARY_DIR}/gzipped/${destination}")
    add_custom_command(OUTPUT "${dir}/${name}.gz"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/${source}" "${dir}/${name}"
        COMMAND "${KESTRO_GZIP}" -9nf "${dir}/${name}"
        DEPENDS "${PROJECT_SOURCE_DIR}/${source}"
        COMMENT "Compressing ${source}"
        VERBATIM)
    string(MAKE_C_IDENTIFIER "gzipped/${destination}/${name}" target)
    add_custom_target(${target} ALL DEPENDS "${dir}/${name}.gz")
    install(FILES "${dir}/${name}.gz" DESTINATION "${destination}")
endfunction()

# kestro_install_man(<page> <section> [<language>]): installs the manual
# page <page> into man<section>, or into <language>/man<section>.
function(kestro_install_man page section)
    if(ARGC GREATER 2)
        kestro_install_gzipped("${page}" "${CMAKE_INSTALL_MANDIR}/${ARGV2}/man${section}")
    else()
        kestro_install_gzipped("${page}" "${CMAKE_INSTALL_MANDIR}/man${section}")
    endif()
endfunction()

install(TARGETS kestro kestro-menu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip, and the packages) also drops
# the compiler's identification in .comment and the .note section, as
# Debian's dh_strip does.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program kestro kestro-menu)
            set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                    --remove-section=.note \"\${file}\"
                            RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR \"cannot strip \${file}\")
            endif()
        endforeach()
    endif()")

kestro_install_man(man/kestro.1 1)
kestro_install_man(man/ja/kestro.1 1 ja)
kestro_install_man(man/kestro-menu.1 1)
kestro_install_man(man/ja/kestro-menu.1 1 ja)

# Shell completion where Debian's bash-completion loads it on demand, by
# the command's name (below /usr/share, /usr/local/share and, for a prefix
# of ~/.local, ~/.local/share), and where Debian's zsh has its fpath for
# packages.
install(FILES completion/bash/kestro completion/bash/kestro-menu
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completion/zsh/_kestro completion/zsh/_kestro-menu
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# The package is built by the project itself, not from a separate Debian
# source: a native package, so its version has no Debian revision and its
# changelog is changelog.gz (lintian wants changelog.Debian.gz only with a
# revision). Its top entry must be for the project's version; the package
# test checks that.
kestro_install_gzipped(packaging/debian/changelog ${CMAKE_INSTALL_DOCDIR})

# The copyright file in Debian's machine-readable format, with LICENSE's
# text (after its copyright line) as the licence paragraph: every line
# indented by one blank, empty lines as " .".
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" kestro_license_text)
string(FIND "${kestro_license_text}" "\n\n" kestro_license_start)
math(EXPR kestro_license_start "${kestro_license_start} + 2")
string(SUBSTRING "${kestro_license_text}" ${kestro_license_start} -1 kestro_license_text)
string(STRIP "${kestro_license_text}" kestro_license_text)
string(REPLACE "\n\n" "\n.\n" kestro_license_text "${kestro_license_text}")
string(REPLACE "\n" "\n " kestro_license_text " ${kestro_license_text}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in"
               "${PROJECT_BINARY_DIR}/copyright" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kestro-menu graph writes what Graphviz's dot draws; a picture shows the
# menus' Japanese names only with a font that has them (the graph asks for
# IPAexGothic or Noto Sans CJK JP).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "graphviz, fonts-ipaexfont-gothic | fonts-noto-cjk")
include(CPack)
