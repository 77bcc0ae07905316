# Checks the layout of the production code: only platform/ talks to the
# system (no <windows.h>, <iconv.h>, <csignal>, fopen, fwrite, fflush,
# signal( or exit( elsewhere), and there each system's code in files of its
# own (name_posix.cpp beside name_win32.cpp and name.h, no _WIN32 in a
# .cpp; MS-DOS's in platform/dos/name_dos.cpp, named nowhere else, its
# headers its own); and every #include points down the folders, cli/ ->
# views/ or listing/ -> menu/ -> platform/, with views/ and listing/ apart
# (but for listing/listing.h, the lines and walk of kestro's listing that
# kestro-menu's list writes in its own forms; listing/ never includes
# views/) and each program's folder apart from the other's. A folder inside
# one, as menu/description/, has its folder's rank, and its headers are its
# own: no file outside it includes them.
# cmake -DSOURCE_DIR=... -P layout.cmake
set(rank_platform 0)
set(rank_menu 1)
set(rank_listing 2)
set(rank_views 2)
set(rank_cli 3)
set(faults "")
foreach(folder platform menu listing views cli)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h"
         "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${SOURCE_DIR}/${source}" lines)
        foreach(line ${lines})
            if(NOT folder STREQUAL "platform" AND
               line MATCHES "<windows\\.h>|<iconv\\.h>|<csignal>|fopen|fwrite|fflush|signal\\(|[^_]exit\\(")
                string(APPEND faults "${source}: talks to the system outside platform/: ${line}\n")
            endif()
            if(source MATCHES "^platform/.*\\.cpp$" AND line MATCHES "_WIN32")
                string(APPEND faults "${source}: a system's code outside a file of its own "
                       "(name_posix.cpp, name_win32.cpp): ${line}\n")
            endif()
            # MS-DOS adds files in platform/dos/, never branches elsewhere:
            # its sizes come from platform/limits.h, and its own headers
            # serve its own files alone.
            if(NOT folder STREQUAL "platform" AND line MATCHES "KESTRO_DOS|__MSDOS__")
                string(APPEND faults "${source}: names MS-DOS outside platform/: ${line}\n")
            endif()
            if(NOT source MATCHES "^platform/dos/" AND line MATCHES "#include \"platform/dos/")
                string(APPEND faults "${source}: includes the DOS platform's own header: ${line}\n")
            endif()
            # A quoted include names its folder from the top of the tree, so
            # that every one of them is seen by the rules below.
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"" AND
               NOT line MATCHES "^#include \"[a-z_-]+/[^\"]*\"")
                string(APPEND faults "${source}: includes a header by no folder: ${line}\n")
            endif()
            if(line MATCHES "^#include \"([a-z_-]+)/([^\"]*)\"")
                set(to "${CMAKE_MATCH_1}")
                set(path "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
                get_filename_component(from_dir "${source}" DIRECTORY)
                get_filename_component(to_dir "${path}" DIRECTORY)
                if(NOT DEFINED rank_${to})
                    string(APPEND faults "${source}: includes ${path}, outside the production code\n")
                elseif(folder STREQUAL "views" AND path STREQUAL "listing/listing.h")
                    # kestro's listing itself, the one code under both.
                elseif(NOT to STREQUAL folder AND NOT rank_${to} LESS rank_${folder})
                    string(APPEND faults "${source}: includes ${path}, which is not below it\n")
                elseif(folder STREQUAL "cli" AND source MATCHES "^cli/([^/]+)/" )
                    set(program "${CMAKE_MATCH_1}")
                    if(path MATCHES "^cli/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL program)
                        string(APPEND faults "${source}: includes ${path}, the other program's\n")
                    endif()
                elseif(to_dir MATCHES "/" AND NOT from_dir STREQUAL to_dir)
                    string(APPEND faults "${source}: includes ${path}, private to ${to_dir}/\n")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()
# Each system's half of a module has the other systems' halves beside it.
file(GLOB halves RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/*_posix.cpp"
     "${SOURCE_DIR}/platform/*_win32.cpp")
foreach(half ${halves})
    string(REGEX REPLACE "_(posix|win32)\\.cpp$" "" module "${half}")
    foreach(system posix win32)
        if(NOT EXISTS "${SOURCE_DIR}/${module}_${system}.cpp")
            string(APPEND faults "${half}: no ${module}_${system}.cpp beside it\n")
        endif()
    endforeach()
    if(NOT EXISTS "${SOURCE_DIR}/${module}.h")
        string(APPEND faults "${half}: no ${module}.h, the header of its module\n")
    endif()
endforeach()
# Each of MS-DOS's halves implements a module of platform/.
file(GLOB dos_halves RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/dos/*_dos.cpp")
foreach(half ${dos_halves})
    string(REGEX REPLACE "^platform/dos/(.*)_dos\\.cpp$" "platform/\\1.h" header "${half}")
    if(NOT EXISTS "${SOURCE_DIR}/${header}")
        string(APPEND faults "${half}: no ${header}, the header of its module\n")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "${faults}")
endif()
message(STATUS "platform/ alone talks to the system, and every include points down")
