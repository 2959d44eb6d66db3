# Cross-compiling for the browser (and for node, the replay tool) with
# Debian's emscripten.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm.cmake \
#         [-DVARKELO_PORT_PREFIX=DIR] ...
# VARKELO_PORT_PREFIX is where the libraries built for the browser were
# installed (scripts/ports/build-deps.sh wasm); without it, the prefix under
# VARKELO_PORTS_DEPS (cmake/ports-prefix.cmake). Their lib/pkgconfig is the
# only one pkg-config searches, and their include/ is on every target's
# include path. CMake runs test programs through node. emcc wants a cache it
# may write to in EM_CACHE (scripts/ports/env.sh makes one; the web preset
# names it).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ports-prefix.cmake)
varkelo_port_prefix(wasm)

list(PREPEND CMAKE_FIND_ROOT_PATH ${VARKELO_PORT_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${VARKELO_PORT_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${VARKELO_PORT_PREFIX}/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${VARKELO_PORT_PREFIX}/include)

# node 20's fetch would make a module built by emscripten 3.1.6 fetch its
# .wasm as a URL instead of reading the file.
find_program(VARKELO_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH)
if(VARKELO_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARKELO_NODE} --no-experimental-fetch)
endif()
