# Cross-compiles dodeca for Linux on 64-bit RISC-V
# (package g++-riscv64-linux-gnu).
set(LINUX_TRIPLE riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
