#pragma once
// Included first in every file of the browser build: what the C++20 library
// of Emscripten 3.1.6 (libc++ 13) does not have yet, and the game uses.

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
/// The bits of `from` read as a `To` of the same size.
template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs two types of one size");
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
