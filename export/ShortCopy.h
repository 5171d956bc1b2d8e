// Copies of the short texts a design is made of, without a call: a decimal text has 8 to 10
// characters, a code 6, and a call of memcpy for each of the some forty pieces of a batch line
// costs more than the stores themselves. Two fixed-size copies that overlap take any length from
// 4 to 32, reading and writing only the bytes of the text.
#pragma once

#include <cstddef>
#include <cstring>

namespace formats {

inline void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

}  // namespace formats
