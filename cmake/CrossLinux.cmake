# What the Linux cross builds share, included by each toolchain file after it has set
# `cross_triple` (Debian's name of the target, also its sysroot under /usr) and `cross_qemu`.
# Debian's cross compilers find their own headers and libraries; CMake is told to look for
# libraries and packages only in the target's sysroot and for programs only on the build machine.
# The target's executables (the tests, the test discovery, try_run) run under qemu-user with the
# sysroot's dynamic loader and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(BIQUAD_CROSS_EMULATOR ${cross_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BIQUAD_CROSS_EMULATOR} -L /usr/${cross_triple})
