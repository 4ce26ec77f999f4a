#pragma once
// Whether two runs of bytes are equal: the comparison behind every block the
// analysis reads side by side.
#include <cstddef>
#include <cstring>

#if defined(_WIN32) && (defined(_M_X64) || defined(__SSE2__))
#include <emmintrin.h>
#define ORVANE_SAME_BYTES_SSE2 1
#endif

#ifdef ORVANE_SAME_BYTES_SSE2
// The Windows C runtime the MinGW build links compares a few bytes at a time;
// sixteen at a time (SSE2 is part of every x86-64 processor) halves the
// comparison's share of an analysis there.
inline bool sameBytes(const unsigned char* a, const unsigned char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i* p = reinterpret_cast<const __m128i*>(a + i);
        const __m128i* q = reinterpret_cast<const __m128i*>(b + i);
        const __m128i e0 = _mm_cmpeq_epi8(_mm_loadu_si128(p), _mm_loadu_si128(q));
        const __m128i e1 = _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), _mm_loadu_si128(q + 1));
        const __m128i e2 = _mm_cmpeq_epi8(_mm_loadu_si128(p + 2), _mm_loadu_si128(q + 2));
        const __m128i e3 = _mm_cmpeq_epi8(_mm_loadu_si128(p + 3), _mm_loadu_si128(q + 3));
        if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3))) != 0xffff) return false;
    }
    return std::memcmp(a + i, b + i, n - i) == 0;
}
#else
// The C library's comparison is the fastest there is elsewhere.
inline bool sameBytes(const unsigned char* a, const unsigned char* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}
#endif
