# Toolchain for building Telvaru for Windows (x86-64) on Debian with MinGW-w64, posix threads,
# linked statically so the executables need no MinGW DLLs beside them:
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TELVARU_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TELVARU_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TELVARU_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TELVARU_MINGW}-windres)

# Libraries and headers only from the MinGW tree; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TELVARU_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine where it is installed (CTest puts the emulator before each test
# executable); the caller gives Wine its prefix (WINEPREFIX) and starts its server.
find_program(TELVARU_WINE wine)
if(TELVARU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TELVARU_WINE})
endif()
