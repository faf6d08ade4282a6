# Cross-compiles dodeca for Linux on 32-bit x86 (package g++-i686-linux-gnu).
set(LINUX_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
