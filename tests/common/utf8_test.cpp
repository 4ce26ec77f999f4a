#include "common/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsNamesOfEveryLength) {
    // One, two, three and (outside Windows, where wchar_t holds code points) four-byte forms.
    std::wstring names[] = {L"plain.jpg", L"Caf\u00e9 Gr\u00fc\u00dfe.png", L"\u65e5\u672c.mp3"};
    for (const std::wstring& name : names) {
        std::string bytes;
        ASSERT_TRUE(encodeUtf8(name, bytes));
        std::wstring back;
        decodeUtf8(bytes.c_str(), back);
        EXPECT_EQ(back, name);
    }
    std::string bytes;
    ASSERT_TRUE(encodeUtf8(L"\u00e9", bytes));
    EXPECT_EQ(bytes, "\xC3\xA9");
}

TEST(Utf8, RefusesValuesNoFileNameCanHold) {
    std::string bytes;
    EXPECT_FALSE(encodeUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)), bytes));
    EXPECT_FALSE(encodeUtf8(std::wstring(L"a\0b", 3), bytes));
}

TEST(Utf8, DecodesBrokenBytesAsReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},         // a byte that never starts a sequence
        {"\xC3", L"\uFFFD"},                // cut off at the end
        {"\xC0\xAF", L"\uFFFD\uFFFD"},      // overlong form of '/'
        {"\xED\xA0\x80", L"\uFFFD"},      // an encoded surrogate, replaced as one sequence
    };
    for (const Case& c : cases) {
        std::wstring out;
        decodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
}

TEST(Utf8, TextForDisplayKeepsEveryCharacterAndReplacesBrokenUnits) {
    EXPECT_EQ(utf8ForDisplay(L"Caf\u00e9 \u5199\u771f"), "Caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F");
    // Outside the basic plane: a surrogate pair on Windows, one value elsewhere; one code point either way.
    EXPECT_EQ(utf8ForDisplay(L"\U0001F600!"), "\xF0\x9F\x98\x80!");
    // A lone surrogate (a name Windows allows) becomes U+FFFD; the rest stays.
    const std::wstring broken = std::wstring(L"a") + static_cast<wchar_t>(0xD83D) + L"b" + static_cast<wchar_t>(0xDE00);
    EXPECT_EQ(utf8ForDisplay(broken), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
