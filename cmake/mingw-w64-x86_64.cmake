# Cross-compiling for 64-bit Windows with Debian's MinGW-w64. The -posix compilers carry
# std::thread and std::mutex (winpthreads); the -win32 ones do not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ONDRIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ONDRIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ONDRIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ONDRIX_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ONDRIX_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ONDRIX_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the MinGW sysroot only, so nothing of the Linux host leaks in;
# programs (moc, rcc, ...) are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ONDRIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
