# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64), run under wine64:
# `make cross ARCH=mingw`. The posix thread model gives the full standard thread library; the
# executables link the compiler's run-time libraries statically, so wine needs no DLL path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(cross_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${cross_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${cross_triple}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine keeps its prefix (the simulated C: drive and registry) in the build folder, not in the
# user's home, and prints none of its own diagnostics: the tests read standard error.
find_program(BIQUAD_CROSS_EMULATOR wine64 HINTS /usr/lib/wine REQUIRED)
find_program(BIQUAD_WINESERVER wineserver HINTS /usr/lib/wine REQUIRED)
find_program(BIQUAD_ENV env REQUIRED)
set(BIQUAD_WINE_ENVIRONMENT ${BIQUAD_ENV} WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BIQUAD_WINE_ENVIRONMENT} ${BIQUAD_CROSS_EMULATOR})
