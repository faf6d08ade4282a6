# Cross-compiles dodeca for Linux on 64-bit ARM (package g++-aarch64-linux-gnu).
set(LINUX_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
