# Cross-compiles dodeca for Linux on 64-bit POWER, little-endian (ppc64el)
# (package g++-powerpc64le-linux-gnu).
set(LINUX_TRIPLE powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
