# Shared by the mingw-w64 toolchain files: they set MINGW_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR, then include this. Debian's cross g++ in its win32
# thread model: dodeca uses no threads, so no winpthread is linked in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-win32)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
