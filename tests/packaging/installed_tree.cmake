# What an install of kestro holds, for install.cmake (a prefix) and
# package.cmake (the package's /usr): exactly the programs, every manual
# page of man/ compressed, kestro-menu's catalogue for each po/<lang>.po,
# the shell completion of completion/, the changelog compressed and the
# copyright file.
# The compressed files must hold the bytes of their sources and carry
# neither a file name nor a time stamp, so that builds are reproducible.
# include() it with SOURCE_DIR set, then check_installed_tree(<prefix>).
cmake_minimum_required(VERSION 3.25)

set(kestro_installed_programs bin/kestro bin/kestro-menu)

find_program(GZIP gzip REQUIRED)

function(check_gzipped file source)
    # Magic, deflate, no flags (so no name), time stamp 0, best compression.
    file(READ "${file}" head HEX LIMIT 9)
    if(NOT head STREQUAL "1f8b08000000000002")
        message(FATAL_ERROR "${file}: not gzip -9n output (header ${head})")
    endif()
    execute_process(COMMAND "${GZIP}" -dc "${file}" OUTPUT_FILE "${file}.out"
                    RESULT_VARIABLE status)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${file}.out" "${source}"
                    RESULT_VARIABLE differ)
    file(REMOVE "${file}.out")
    if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
        message(FATAL_ERROR "${file} does not decompress to ${source}")
    endif()
endfunction()

function(check_installed_tree prefix)
    set(expected ${kestro_installed_programs}
        share/doc/kestro/copyright share/doc/kestro/changelog.gz)
    check_gzipped("${prefix}/share/doc/kestro/changelog.gz"
                  "${SOURCE_DIR}/packaging/debian/changelog")

    # man/<page>.<n> goes to share/man/man<n>/, man/<lang>/<page>.<n> to
    # share/man/<lang>/man<n>/.
    file(GLOB pages RELATIVE "${SOURCE_DIR}/man"
         "${SOURCE_DIR}/man/*.[1-9]" "${SOURCE_DIR}/man/*/*.[1-9]")
    foreach(page IN LISTS pages)
        string(REGEX REPLACE "^((.*/)?)([^/]*)\\.([1-9])$" "share/man/\\1man\\4/\\3.\\4.gz"
               installed "${page}")
        list(APPEND expected "${installed}")
        if(EXISTS "${prefix}/${installed}")
            check_gzipped("${prefix}/${installed}" "${SOURCE_DIR}/man/${page}")
        endif()
    endforeach()

    # po/<lang>.po goes to share/locale/<lang>/LC_MESSAGES/kestro-menu.mo.
    file(GLOB catalogues RELATIVE "${SOURCE_DIR}/po" "${SOURCE_DIR}/po/*.po")
    foreach(po IN LISTS catalogues)
        string(REGEX REPLACE "\\.po$" "" language "${po}")
        list(APPEND expected "share/locale/${language}/LC_MESSAGES/kestro-menu.mo")
    endforeach()

    # completion/bash/<program> goes to share/bash-completion/completions/,
    # completion/zsh/_<program> to share/zsh/vendor-completions/, as they are.
    file(GLOB completions RELATIVE "${SOURCE_DIR}/completion"
         "${SOURCE_DIR}/completion/bash/*" "${SOURCE_DIR}/completion/zsh/*")
    foreach(completion IN LISTS completions)
        string(REGEX REPLACE "^bash/" "share/bash-completion/completions/" installed "${completion}")
        string(REGEX REPLACE "^zsh/" "share/zsh/vendor-completions/" installed "${installed}")
        list(APPEND expected "${installed}")
        if(EXISTS "${prefix}/${installed}")
            execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${prefix}/${installed}"
                                    "${SOURCE_DIR}/completion/${completion}"
                            RESULT_VARIABLE differ)
            if(NOT differ EQUAL 0)
                message(FATAL_ERROR "${prefix}/${installed} is not completion/${completion}")
            endif()
        endif()
    endforeach()

    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
    list(SORT expected)
    list(SORT found)
    if(NOT found STREQUAL expected)
        string(REPLACE ";" "\n  " found "${found}")
        string(REPLACE ";" "\n  " expected "${expected}")
        message(FATAL_ERROR "${prefix} holds:\n  ${found}\nexpected:\n  ${expected}")
    endif()

    # The licence paragraph of the copyright file, its lines unindented and
    # " ." read as an empty line, is LICENSE without its copyright line.
    file(READ "${prefix}/share/doc/kestro/copyright" copyright)
    if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
        message(FATAL_ERROR "copyright is not in the machine-readable format:\n${copyright}")
    endif()
    string(REGEX MATCH "\n\nLicense: [^\n]*\n(( [^\n]*\n)+)$" paragraph "${copyright}")
    string(REPLACE "\n " "\n" text "\n${CMAKE_MATCH_1}")
    while(text MATCHES "\n\\.\n")
        string(REPLACE "\n.\n" "\n\n" text "${text}")
    endwhile()
    string(SUBSTRING "${text}" 1 -1 text)
    file(READ "${SOURCE_DIR}/LICENSE" license)
    string(REGEX REPLACE "^[^\n]*\n\n" "" license "${license}")
    if(NOT paragraph OR NOT text STREQUAL license)
        message(FATAL_ERROR "copyright's licence paragraph is not LICENSE:\n${copyright}")
    endif()
endfunction()
