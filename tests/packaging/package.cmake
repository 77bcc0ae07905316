# Builds the Debian package and checks what it holds. The package is left
# in WORK_DIR for lintian.cmake.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DDPKG_DEB=... -DVERSION=...
#       -P package.cmake
include("${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/_CPack_Packages")
file(GLOB debs "${WORK_DIR}/kestro_${VERSION}_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one kestro_${VERSION} package, found: ${debs}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -x ${debs} "${WORK_DIR}/root" RESULT_VARIABLE status)
file(GLOB top RELATIVE "${WORK_DIR}/root" "${WORK_DIR}/root/*")
if(NOT status EQUAL 0 OR NOT top STREQUAL "usr")
    message(FATAL_ERROR "package does not unpack into usr alone: ${status}, ${top}")
endif()
check_installed_tree("${WORK_DIR}/root/usr")
# The package's kestro-menu reads the package's catalogue, beside its bin.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LANGUAGE --unset=LC_ALL
                        --unset=LC_MESSAGES LANG=ja_JP.UTF-8
                        "${WORK_DIR}/root/usr/bin/kestro-menu" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE banner)
if(NOT status EQUAL 0 OR NOT banner MATCHES "\. 使用、複製、変更は自由。\n$")
    message(FATAL_ERROR "the package's kestro-menu speaks no Japanese (is the ja_JP.UTF-8 "
                        "locale there?): ${banner}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/root")
execute_process(COMMAND "${DPKG_DEB}" --field ${debs} Package Version Maintainer
                OUTPUT_VARIABLE fields)
# Graphviz draws the graphs, and a CJK font shows their Japanese names.
execute_process(COMMAND "${DPKG_DEB}" --field ${debs} Suggests OUTPUT_VARIABLE suggests)
if(NOT suggests STREQUAL "graphviz, fonts-ipaexfont-gothic | fonts-noto-cjk\n")
    message(FATAL_ERROR "the package suggests: ${suggests}")
endif()
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT fields MATCHES "^Package: kestro\nVersion: ${version_pattern}\nMaintainer: [^\n]*<[^@<>]+@[^@<>]+\\.[^@<>]+>\n$")
    message(FATAL_ERROR "package fields:\n${fields}")
endif()
# A new version needs its changelog entry.
string(REGEX MATCH "\nVersion: ([^\n]*)" version "${fields}")
file(STRINGS "${SOURCE_DIR}/packaging/debian/changelog" top LIMIT_COUNT 1)
if(NOT top MATCHES "^kestro \\(${CMAKE_MATCH_1}\\) ")
    message(FATAL_ERROR "the changelog's top entry is not for the package's version: ${top}")
endif()
