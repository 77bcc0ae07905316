# The programs of the build machine that some tests need and a machine may
# lack. A test that needs one is always registered: where the program is
# missing, it runs as a test that skips and says why, so ctest lists it as
# skipped instead of leaving it out.
#
# kestro_find_tools(<found> <program>... [TESTS <test>...])
#
# Looks for each <program> as the cache variable KESTRO_<PROGRAM> (upper
# case, '-' and '.' as '_'); a <program> of names joined by '|', as in
# chromium|chromium-browser, is any of them, by its first. It sets it in the caller's scope to the
# program's path, or to "" where it is missing. <found> is TRUE when every
# program is there; otherwise it is FALSE, <found>_MISSING holds the reason
# (for the first program missing), and each <test> is registered here as a
# test that skips with that reason; the caller registers the real <test>
# only where <found> is TRUE. Without TESTS, the caller hands the reason to
# tests that skip themselves.
#
# A program is missing where it is not found, in a cross build (the tests
# run on the target, which cannot start the build machine's programs), and
# where KESTRO_<PROGRAM> is set empty, as in
#   cmake --preset default -DKESTRO_MANDOC=
# which shows what a machine without mandoc runs.
function(kestro_find_tools found)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TESTS")
    set(reason "")
    foreach(names IN LISTS arg_UNPARSED_ARGUMENTS)
        string(REPLACE "|" ";" names "${names}")
        list(GET names 0 program)
        string(TOUPPER "KESTRO_${program}" var)
        string(REGEX REPLACE "[-.]" "_" var "${var}")
        if(CMAKE_CROSSCOMPILING)
            set(missing "a cross build: the tests run on the target, which cannot start the build machine's ${program}")
        elseif(DEFINED CACHE{${var}} AND "$CACHE{${var}}" STREQUAL "")
            set(missing "${program} was left out when the build was configured (${var} is empty)")
        else()
            find_program(${var} NAMES ${names})
            if(${var})
                set(missing "")
            else()
                set(missing "${program} was not found when the build was configured")
            endif()
        endif()
        if(missing STREQUAL "")
            set(${var} "$CACHE{${var}}" PARENT_SCOPE)
        else()
            set(${var} "" PARENT_SCOPE)
            if(reason STREQUAL "")
                set(reason "${missing}")
            endif()
        endif()
    endforeach()
    if(reason STREQUAL "")
        set(${found} TRUE PARENT_SCOPE)
        set(${found}_MISSING "" PARENT_SCOPE)
        return()
    endif()
    set(${found} FALSE PARENT_SCOPE)
    set(${found}_MISSING "${reason}" PARENT_SCOPE)
    foreach(test IN LISTS arg_TESTS)
        add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
        set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
    endforeach()
    if(arg_TESTS)
        list(JOIN arg_TESTS ", " tests)
        message(WARNING "${reason}: ${tests} skip")
    elseif(NOT CMAKE_CROSSCOMPILING)
        message(WARNING "${reason}: the tests that need it skip, saying so")
    endif()
endfunction()
