/*
 * Finds the first row whose name starts with, or equals, a typed text regardless of case. Both
 * findRowByName overloads go through findTyped, which decides what to search for, then through
 * findInKeys or findInEntries, which supply the name test for firstMatchingRow's walk. Rows hold
 * positions into the keys or entries, while the result is a row number. Both sources must fold
 * letters alike, or the same typing would find different rows.
 */
#include "view/find_row.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "view/text.h"
#include "view/view_keys.h"

namespace {

// The rows from start to the end, then (when wrapping) from the top to start.
template <class Matches>
std::optional<std::size_t> firstMatchingRow(const ViewIndex& rows, std::size_t start, bool wrap, Matches matches) {
    const std::size_t count = rows.size();
    if (count == 0) return std::nullopt;
    if (start >= count) {
        if (!wrap) return std::nullopt;
        // A start past the end means the top, as when findTyped asks for the row after the last
        // one.
        start = 0;
    }
    for (std::size_t r = start; r < count; ++r)
        if (matches(rows[r])) return r;
    // The second pass stops before start, so no row is tested twice.
    if (wrap)
        for (std::size_t r = 0; r < start; ++r)
            if (matches(rows[r])) return r;
    return std::nullopt;
}

// Units are compared folded, so pP counts as one letter repeated.
bool oneLetterRepeated(std::wstring_view text) {
    return text.size() > 1 && std::all_of(text.begin(), text.end(), [&](wchar_t c) {
               return foldUnit(c) == foldUnit(text.front());
           });
}

// The typed text folded, with its bytes when every unit fits in one (as most names are kept).
struct FoldedText {
    std::wstring units;
    std::string bytes;
    bool fitsBytes = true;

    explicit FoldedText(std::wstring_view text) : units(lowerCaseCopy(text)) {
        for (const wchar_t c : units) {
            // A unit above 0xFF is still stored, cut to its low byte (U+0171 would become 0x71, a
            // q), so bytes may be used only while fitsBytes holds.
            if (unitValue(c) > 0xFF) fitsBytes = false;
            bytes.push_back(static_cast<char>(unitValue(c) & 0xFF));
        }
    }
};

std::optional<std::size_t> findInKeys(const ViewKeyCache& keys, const ViewIndex& rows, std::wstring_view text,
                                      std::size_t start, bool wrap, bool whole) {
    const FoldedText folded(text);
    const std::size_t m = folded.units.size();
    return firstMatchingRow(rows, start, wrap, [&](std::uint64_t position) {
        if (position >= keys.entryCount) return false;
        const FoldedNameRef name = foldedNameOf(keys, static_cast<std::size_t>(position));
        // The length test must come first, because the compares below read m units of the name.
        if (name.size < m || (whole && name.size != m)) return false;
        // A name kept in bytes has no unit above 0xFF, so a text with one cannot match it.
        if (!name.wide) return folded.fitsBytes && std::memcmp(name.bytes, folded.bytes.data(), m) == 0;
        for (std::size_t k = 0; k < m; ++k)
            if (name[k] != folded.units[k]) return false;
        return true;
    });
}

std::optional<std::size_t> findInEntries(const std::vector<MediaEntry>& entries, const ViewIndex& rows,
                                         std::wstring_view text, std::size_t start, bool wrap, bool whole) {
    // The text is folded once and each name unit by unit as it is compared, so lowerCaseCopy and
    // foldUnit must agree.
    const std::wstring folded = lowerCaseCopy(text);
    return firstMatchingRow(rows, start, wrap, [&](std::uint64_t position) {
        if (position >= entries.size()) return false;
        const std::wstring_view name = entries[static_cast<std::size_t>(position)].name();
        if (name.size() < folded.size() || (whole && name.size() != folded.size())) return false;
        for (std::size_t k = 0; k < folded.size(); ++k)
            if (foldUnit(name[k]) != folded[k]) return false;
        return true;
    });
}

template <class Find>
std::optional<std::size_t> findTyped(const FindRowRequest& request, Find find) {
    // An empty text is a prefix of every name and would otherwise match the first valid row.
    if (request.text.empty()) return std::nullopt;
    // The full text goes first, so a name that really begins with pp wins over stepping through
    // the p names. Stepping from start 4 begins at row 5 and, when wrapping, tries row 4 last.
    if (auto row = find(request.text, request.start)) return row;
    // "ppp": the next name starting with p after the row the last letter found.
    if (!request.whole && oneLetterRepeated(request.text)) return find(request.text.substr(0, 1), request.start + 1);
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> findRowByName(const ViewKeyCache& keys, const ViewIndex& rows,
                                         const FindRowRequest& request) {
    return findTyped(request, [&](std::wstring_view text, std::size_t start) {
        return findInKeys(keys, rows, text, start, request.wrap, request.whole);
    });
}

std::optional<std::size_t> findRowByName(const std::vector<MediaEntry>& entries, const ViewIndex& rows,
                                         const FindRowRequest& request) {
    return findTyped(request, [&](std::wstring_view text, std::size_t start) {
        return findInEntries(entries, rows, text, start, request.wrap, request.whole);
    });
}
