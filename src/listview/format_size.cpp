#include "listview/format_size.h"

namespace {

// Splits the byte count, as the double it converts to, into whole units of 2^shift and
// the tenths rounded to nearest (ties to even, like the C library's "%.1f"), using
// integers only so the text never depends on the locale or the printf in use.
struct OneDecimal {
    std::uint64_t whole;
    unsigned tenth;
};

OneDecimal scaleToOneDecimal(std::uint64_t bytes, unsigned shift) {
    // Bytes above 2^53 lose their low bits when converted to double; round the same way.
    const double asDouble = static_cast<double>(bytes);
    std::uint64_t whole;
    std::uint64_t remainder;
    if (asDouble >= 18446744073709551616.0) {  // rounded up to 2^64, which no uint64 holds
        whole = std::uint64_t{1} << (64 - shift);
        remainder = 0;
    } else {
        const auto exact = static_cast<std::uint64_t>(asDouble);
        whole = exact >> shift;
        remainder = exact & ((std::uint64_t{1} << shift) - 1);
    }
    // remainder < 2^30, so ten times it still fits comfortably.
    const std::uint64_t scaled = remainder * 10;
    std::uint64_t tenth = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (tenth & 1) != 0)) ++tenth;
    if (tenth == 10) {
        ++whole;
        tenth = 0;
    }
    return {whole, static_cast<unsigned>(tenth)};
}

}  // namespace

std::wstring formatSize(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = std::uint64_t{1} << 10;
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    if (bytes < kKiB) return std::to_wstring(bytes) + L" B";

    unsigned shift = 10;
    const wchar_t* unit = L" KB";
    if (bytes >= kGiB) {
        shift = 30;
        unit = L" GB";
    } else if (bytes >= kMiB) {
        shift = 20;
        unit = L" MB";
    }
    const OneDecimal value = scaleToOneDecimal(bytes, shift);
    std::wstring text = std::to_wstring(value.whole);
    text += L'.';
    text += static_cast<wchar_t>(L'0' + value.tenth);
    text += unit;
    return text;
}
