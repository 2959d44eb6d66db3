// emscripten 3.1.6's C++ library has no std::bit_cast, which its compiler
// can do: build-headless-ports.sh includes this first in every C++ file of a
// WebAssembly build, until the game does without std::bit_cast there.
#pragma once
#include <version>
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
