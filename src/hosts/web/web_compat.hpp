// What the C++ library of Debian's Emscripten (3.1.6) lacks of C++20 and the
// game's code uses, given for the browser build alone; included ahead of
// every source of that build by the compiler (CMakeLists.txt).
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {

// As the standard's: the bits of from, read as a To of the same size.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
    [[nodiscard]] constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

} // namespace std
#endif
