#include "view/text.h"

#include <gtest/gtest.h>

#include "support/view_reference.h"

namespace {

struct CompareCase {
    std::wstring a;
    std::wstring b;
    int expected;
};

TEST(CompareNoCase, IsOrdinalAfterFoldingAsciiLettersOnly) {
    const CompareCase cases[] = {
        {L"ABC.jpg", L"abc.JPG", 0},
        {L"a", L"B", -1},
        {L"Z", L"a", 1},
        {L"file10", L"file2", -1},   // ordinal, not numeric
        {L"9", L"a", -1},            // digits before letters
        {L"_a", L"a", -1},           // "_" before letters once they are folded
        {L"_", L"A", -1},            // ... although it is after "A" unfolded
        {L"ab", L"abc", -1},         // a prefix comes first
        {L"", L"", 0},
        {L"", L"a", -1},
        {L"\u00C4", L"\u00E4", -1},  // non-ASCII letters do not fold
        {L"\u00E9", L"z", 1},        // accented letters sort after ASCII
        {L"\u00C4b", L"\u00E4a", -1},
        {L"\uFFFF", L"a", 1},        // compared as unsigned units
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(compareNoCase(c.a, c.b), c.expected);
        EXPECT_EQ(compareNoCase(c.b, c.a), -c.expected);
        EXPECT_EQ(reference::compareNoCase(c.a, c.b), c.expected);
    }
}

#ifdef _WIN32
TEST(CompareNoCase, ComparesUtf16UnitsUnsigned) {
    // A surrogate unit (U+10000 and above) sorts before U+E000 by code unit.
    EXPECT_EQ(compareNoCase(L"\xD800\xDC00", L"\xE000"), -1);
}
#endif

struct ContainsCase {
    std::wstring name;
    std::wstring search;
    bool expected;
};

TEST(ContainsNoCase, FindsTheFoldedSearchTextAnywhereInTheName) {
    const ContainsCase cases[] = {
        {L"holiday.jpg", L"JPG", true},
        {L"IMG_1234.JPG", L"img_1", true},
        {L"anything", L"", true},
        {L"", L"", true},
        {L"", L"a", false},
        {L"ab", L"abc", false},           // longer than the name
        {L"my photo.jpg", L"my ", true},  // a trailing space is part of the search
        {L"myphoto.jpg", L"my ", false},
        {L"\u00C4rger.png", L"\u00E4rger", false},  // non-ASCII letters do not fold
        {L"\u00C4rger.png", L"\u00C4RGER", true},
        {L"aaab", L"aab", true},
    };
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(containsNoCase(c.name, c.search), c.expected);
        EXPECT_EQ(reference::containsNoCase(c.name, c.search), c.expected);
    }
}

TEST(LowerCaseCopy, FoldsAToZOnly) {
    EXPECT_EQ(lowerCaseCopy(L"AbZ_@[\u00C4\u0130"), L"abz_@[\u00C4\u0130");
    EXPECT_EQ(reference::lowerCaseCopy(L"AbZ_@[\u00C4\u0130"), L"abz_@[\u00C4\u0130");
}

}  // namespace
