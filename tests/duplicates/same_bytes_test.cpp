#include "duplicates/same_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SameBytes, FindsAOneBitDifferenceAnywhere) {
    // Lengths around the 16- and 64-byte steps of the wide comparison, and a
    // difference at every position of each, in a buffer that does not start aligned.
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 200u}) {
        std::vector<unsigned char> a(n + 1), b(n + 1);
        for (std::size_t i = 0; i <= n; ++i) a[i] = b[i] = static_cast<unsigned char>(i * 7 + 3);
        EXPECT_TRUE(sameBytes(a.data() + 1, b.data() + 1, n)) << n;
        for (std::size_t at = 1; at <= n; ++at) {
            b[at] ^= 0x80;
            EXPECT_FALSE(sameBytes(a.data() + 1, b.data() + 1, n)) << "length " << n << ", byte " << at - 1;
            b[at] ^= 0x80;
        }
    }
}

}  // namespace
