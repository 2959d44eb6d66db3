// emscripten 3.1.6's <malloc.h> does not declare malloc_trim, which its
// allocator has: build-web.sh includes this first in every C++ file of the
// page's build.
#pragma once
#include <cstddef>
extern "C" int malloc_trim(std::size_t pad);
