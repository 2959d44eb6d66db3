# Included after mpg123's project(): its CMake build calls check_type_size
# without including the module that defines it, which works only where
# another module happened to include it first (not for emscripten).
include(CheckTypeSize)
