# MS-DOS, real mode, with the build machine's clang and GNU ld: clang makes
# 16-bit code for a 386 (as boot loaders are built), against the 32-bit C++
# headers, and the platform's own DOS files stand in for a C library. The
# program is one 64 KB segment; platform/dos/exe.ld lays it out behind an
# MZ header and objcopy writes KESTRO.EXE.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(KESTRO_DOS ON CACHE BOOL "Build KESTRO.EXE for MS-DOS" FORCE)

find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-14 REQUIRED)
find_program(KESTRO_DOS_LD NAMES ld.bfd ld REQUIRED)
find_program(CMAKE_OBJCOPY NAMES objcopy REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/dos_flags.cmake)
set(CMAKE_CXX_COMPILER_TARGET ${KESTRO_DOS_TARGET})
list(JOIN KESTRO_DOS_FLAGS " " kestro_dos_flags)
set(CMAKE_CXX_FLAGS_INIT "${kestro_dos_flags}")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")

# The compiler is checked by a compile alone: there is no C library to link.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_LINK_EXECUTABLE
    "${KESTRO_DOS_LD} -m elf_i386 --gc-sections --no-warn-rwx-segments <LINK_FLAGS> \
<OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
