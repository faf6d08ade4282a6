# Cross-compiles dodeca for Linux on 32-bit ARM with hardware floating point
# (armhf) (package g++-arm-linux-gnueabihf).
set(LINUX_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
