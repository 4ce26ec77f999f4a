/*
 * Puts a line break before each entry, so an empty vector gives an empty string and twelve files
 * give ten lines plus "… and 2 more.".
 */
#include "app/left_files.h"

#include "app/reclaim_texts.h"

std::wstring leftFilesLines(const std::vector<LeftFile>& left) {
    std::wstring text;
    const std::size_t named = left.size() < kReportedLeftFiles ? left.size() : kReportedLeftFiles;
    for (std::size_t i = 0; i < named; ++i) {
        text += L"\n" + left[i].file;
        if (!left[i].reason.empty()) text += L" \u2014 " + left[i].reason;
    }
    if (left.size() > named) text += L"\n\u2026 and " + countText(left.size() - named) + L" more.";
    return text;
}
