# Cross-compiles dodeca for Linux on IBM Z, big-endian (package g++-s390x-linux-
# gnu).
set(LINUX_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
