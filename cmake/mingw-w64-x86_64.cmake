# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# threads flavour, so that std::thread and std::mutex work).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         [-DVARKELO_PORT_PREFIX=DIR] ...
# (the windows preset of CMakePresets.json)
# VARKELO_PORT_PREFIX is where libraries built for Windows were installed
# (their lib/pkgconfig is the only one pkg-config searches, and their include/
# is on every target's include path). Programs are linked statically, so
# that an .exe needs no MinGW DLL beside it; CMake runs test programs through
# wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARKELO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARKELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARKELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARKELO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VARKELO_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VARKELO_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Without one given, the prefix under VARKELO_PORTS_DEPS (ports-prefix.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/ports-prefix.cmake)
varkelo_port_prefix(windows)

set(CMAKE_FIND_ROOT_PATH /usr/${VARKELO_MINGW_TRIPLE})
if(VARKELO_PORT_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VARKELO_PORT_PREFIX})
  # pkg-config finds only what was built for Windows, never the machine's
  # own Linux libraries.
  set(ENV{PKG_CONFIG_LIBDIR} ${VARKELO_PORT_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  # Headers that every target may include without asking.
  set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${VARKELO_PORT_PREFIX}/include)
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${VARKELO_PORT_PREFIX}/include)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /usr/${VARKELO_MINGW_TRIPLE}/lib/pkgconfig)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Libraries given by name (pkg-config's -lz) are found as static ones too.
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static-libraries.cmake)

find_program(VARKELO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VARKELO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARKELO_WINE64})
endif()
