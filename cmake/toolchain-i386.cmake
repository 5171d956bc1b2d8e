# 32-bit x86 Linux (Debian's g++-i686-linux-gnu), run under qemu-i386: `make cross ARCH=i386`.
# Doubles are computed in SSE2 registers: with the x87's registers (the compiler's default here) an
# intermediate double would keep excess precision and round twice, and the stored values would
# depend on the register allocation.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triple i686-linux-gnu)
set(cross_qemu qemu-i386)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/CrossLinux.cmake)
