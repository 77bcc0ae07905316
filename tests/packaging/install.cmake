# Installs into a fresh prefix, checks what it holds and runs the installed
# binaries.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P install.cmake
include("${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
check_installed_tree("${WORK_DIR}")

# The shells find the completion where the prefix put it: bash-completion
# below $XDG_DATA_HOME (as for --prefix ~/.local; /usr/local and /usr are on
# its $XDG_DATA_DIRS), zsh on an fpath of share/zsh/vendor-completions.
set(loader /usr/share/bash-completion/bash_completion)
if(EXISTS "${loader}")
    execute_process(COMMAND env XDG_DATA_HOME=${WORK_DIR}/share XDG_DATA_DIRS=${WORK_DIR}/none
                            BASH_COMPLETION_USER_DIR= bash -c
                            "source ${loader} && for c in kestro kestro-menu; do _completion_loader $c; complete -p $c || exit 1; done"
                    RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE found)
    if(NOT status EQUAL 0 OR NOT found MATCHES "-F _kestro kestro\n.*-F _kestro_menu kestro-menu\n")
        message(FATAL_ERROR "bash-completion does not load the installed completion: ${found}")
    endif()
endif()
find_program(ZSH zsh)
if(ZSH)
    execute_process(COMMAND "${ZSH}" -f -c
                            "fpath=(${WORK_DIR}/share/zsh/vendor-completions $fpath); autoload -Uz compinit; compinit -u -D; print -r -- $_comps[kestro] $_comps[kestro-menu]"
                    OUTPUT_VARIABLE found ERROR_VARIABLE found)
    if(NOT found STREQUAL "_kestro _kestro-menu\n")
        message(FATAL_ERROR "zsh's compinit does not find the installed completion: ${found}")
    endif()
endif()
execute_process(COMMAND "${WORK_DIR}/bin/kestro" -V RESULT_VARIABLE status
                ERROR_VARIABLE banner)
# kestro's banner is its own fixed text, "kestro 1.1"; kestro-menu's names
# the version the package is built as. (execute_process reads CR LF as LF;
# the exact bytes are checked elsewhere.)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro 1\\.1\n")
    message(FATAL_ERROR "installed kestro -V gave ${status}: ${banner}")
endif()
execute_process(COMMAND "${WORK_DIR}/bin/kestro-menu" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE banner)
if(NOT status EQUAL 0 OR NOT banner MATCHES "^kestro-menu ${version_pattern}\n")
    message(FATAL_ERROR "installed kestro-menu --version gave ${status}: ${banner}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
