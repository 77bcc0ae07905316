# KESTRO.EXE and the DOSBox test's RUNNER.EXE, from the toolchain of
# cmake/dos.cmake: kestro's own driver, scanner, listing and table, and the
# DOS half of the platform. kestro-menu is not built for DOS.
set(kestro_dos_platform
    platform/dos/start.cpp
    platform/dos/command_tail.cpp
    platform/dos/dos.cpp
    platform/dos/libc.cpp
    platform/dos/process_dos.cpp
    platform/dos/console_dos.cpp
    platform/dos/file_identity_dos.cpp
    platform/dos/listing_files_dos.cpp)
set(kestro_dos_script ${PROJECT_SOURCE_DIR}/platform/dos/exe.ld)

# Objects, not an archive: the link takes all of them, the start-up code
# too, which only the link script names, and drops what nothing uses.
add_library(kestro_dos_core OBJECT ${kestro_portable_sources} ${kestro_dos_platform})
target_include_directories(kestro_dos_core PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(kestro_dos_core PUBLIC KESTRO_DOS=1)
target_link_libraries(kestro_dos_core PRIVATE kestro_warnings)
# The smallest code, whatever the build type: the code segment is 64 KB.
target_compile_options(kestro_dos_core PUBLIC -Oz)

# An ELF image laid out by platform/dos/exe.ld, then its bytes as the .EXE.
function(kestro_dos_program target exe)
    target_link_libraries(${target} PRIVATE kestro_dos_core kestro_warnings)
    target_link_options(${target} PRIVATE -T ${kestro_dos_script})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${kestro_dos_script}
                          SUFFIX ".elf")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/${exe}
        VERBATIM)
endfunction()

add_executable(kestro_dos cli/kestro/main.cpp)
kestro_dos_program(kestro_dos KESTRO.EXE)

add_executable(runner_dos tests/dos/runner.cpp)
kestro_dos_program(runner_dos RUNNER.EXE)

# The package for MS-DOS: cmake --build --preset dos --target dos_package.
find_program(MANDOC_PROGRAM mandoc)
find_program(PERL_PROGRAM perl)
find_program(ICONV_PROGRAM iconv)
add_custom_target(dos_package
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DVERSION=${PROJECT_VERSION} -DMANDOC=${MANDOC_PROGRAM} -DPERL=${PERL_PROGRAM}
            -DICONV=${ICONV_PROGRAM} -P ${PROJECT_SOURCE_DIR}/cmake/dos_package.cmake
    DEPENDS kestro_dos
    VERBATIM)
