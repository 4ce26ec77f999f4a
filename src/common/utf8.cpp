/*
 * Converts between wide strings and UTF-8, one code point at a time. Both encoders write their
 * bytes through one shared routine and differ in what they do with a value that is no code point:
 * one gives up, the other substitutes. The decoder accepts a sequence once it has checked it in
 * full, and otherwise puts one replacement character in its place.
 */
#include "common/utf8.h"

#include <algorithm>
#include <cstdint>

namespace {

// Callers must rule out surrogates and values above 0x10FFFF first, as nothing is checked here.
// U+00E9 takes two bytes: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void appendCodePoint(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

bool encodeUtf8(std::wstring_view wide, std::string& out) {
    out.clear();
    out.reserve(wide.size());
    for (wchar_t wc : wide) {
        const auto c = static_cast<std::uint32_t>(wc);
        // On failure out keeps what was encoded before the bad value, so it is of use only after
        // true.
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        appendCodePoint(c, out);
    }
    return true;
}

void decodeUtf8(const char* text, std::wstring& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned char c = *s;
        char32_t code = 0xFFFD;
        int length = 1;
        if (c < 0x80) {
            code = c;
        } else {
            int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
            if (c >= 0xF5) extra = 0;
            char32_t value = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
            int i = 1;
            // The terminating NUL is no continuation byte, so a name cut off mid-sequence stops
            // the loop before it reads past the end.
            for (; i <= extra && (s[i] & 0xC0) == 0x80; ++i) value = (value << 6) | (s[i] & 0x3F);
            const bool complete = extra > 0 && i == extra + 1;
            // Overlong forms are refused: E0 80 80 decodes to 0, which is below 0x800.
            const bool shortest = (extra == 1) || (extra == 2 && value >= 0x800) || (extra == 3 && value >= 0x10000);
            if (complete && shortest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                code = value;
                length = extra + 1;
            } else {
                // For E2 82 41, i stops at 2: two bytes become one U+FFFD and the 41 is still read
                // as "A".
                length = std::max(1, i);  // skip the broken sequence
            }
        }
        out.push_back(static_cast<wchar_t>(code));
        s += length;
    }
}

std::string utf8ForDisplay(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(wide[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
                const std::uint32_t low = static_cast<std::uint32_t>(wide[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    appendCodePoint(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), out);
                    ++i;
                    continue;
                }
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        appendCodePoint(c, out);
    }
    return out;
}
