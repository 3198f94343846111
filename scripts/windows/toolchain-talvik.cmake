# TALVIK's own Windows build: the mingw-w64 toolchain, with the Qt and
# GoogleTest prefixes that prepare-deps.sh built (TALVIK_WINDOWS_PREFIXES,
# a list) searched like the toolchain's own folder.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw64.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${TALVIK_WINDOWS_PREFIXES})
