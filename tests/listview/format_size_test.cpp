#include "listview/format_size.h"

#include <clocale>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    std::uint64_t bytes;
    const wchar_t* text;
};

TEST(FormatSize, PicksTheUnitAndRoundsToOneDecimal) {
    const SizeCase cases[] = {
        {0, L"0 B"},
        {1, L"1 B"},
        {1023, L"1023 B"},
        {1024, L"1.0 KB"},
        {1126, L"1.1 KB"},                      // 1.0996...
        {1075, L"1.0 KB"},                      // 1.0498... stays below the half
        {1076, L"1.1 KB"},                      // 1.0507... rounds up
        {1048575, L"1024.0 KB"},                // just below 1 MB carries into the whole part
        {1048576, L"1.0 MB"},
        {1572864, L"1.5 MB"},
        {1073741823, L"1024.0 MB"},
        {1073741824, L"1.0 GB"},
        {1610612736, L"1.5 GB"},
        {std::uint64_t{1} << 40, L"1024.0 GB"},  // no unit above GB
        {(std::uint64_t{1} << 40) * 1000, L"1024000.0 GB"},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(formatSize(c.bytes), c.text) << c.bytes;
}

TEST(FormatSize, ExactHalvesRoundToEvenLikeTheCLibrary) {
    // 1280 B = 1.25 KB and 1792 B = 1.75 KB are exact in binary: the tie goes to the even tenth.
    EXPECT_EQ(formatSize(1280), L"1.2 KB");
    EXPECT_EQ(formatSize(1792), L"1.8 KB");
    EXPECT_EQ(formatSize(1024 * 1024 + 512 * 1024 + 256 * 1024), L"1.8 MB");  // 1.75 MB
}

TEST(FormatSize, LargestCountsRoundThroughDouble) {
    // The count is converted to double first; the top values round up to 2^64 bytes = 2^34 GB.
    EXPECT_EQ(formatSize(std::numeric_limits<std::uint64_t>::max()), L"17179869184.0 GB");
    EXPECT_EQ(formatSize(std::uint64_t{1} << 63), L"8589934592.0 GB");
}

TEST(FormatSize, IgnoresTheLocaleDecimalPoint) {
    // A locale with a decimal comma (where installed) must not change the text.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "German_Germany.1252") ||
                          std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ(formatSize(1610612736), L"1.5 GB");
    EXPECT_EQ(formatSize(123456789012), L"115.0 GB");
    std::setlocale(LC_ALL, saved.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
