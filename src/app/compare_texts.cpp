/*
 * Composes the window's title and a file's caption from values passed in, without keeping state.
 * The caption is one string with line breaks, built in the order its lines appear, and the folder
 * and picture lines come from helpers.
 */
#include "app/compare_texts.h"

#include "app/compare_layout.h"
#include "listview/format_size.h"
#include "listview/list_cells.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring pictureLine(const MediaEntry& file, ComparePictureState picture, std::uint32_t width,
                         std::uint32_t height) {
    switch (picture) {
    case ComparePictureState::Reading: return L"Reading picture...";
    case ComparePictureState::Shown: return std::to_wstring(width) + L" \u00D7 " + std::to_wstring(height);
    case ComparePictureState::Unreadable: return L"Cannot show this picture";
    case ComparePictureState::NotAPicture: break;
    }
    return mediaKindName(file.kind);
}

}  // namespace

std::wstring folderOf(const std::wstring& path) {
    // Cutting by the length of the name leaves the separator on: "C:\Photos\a.jpg" becomes
    // "C:\Photos\" and then "C:\Photos".
    const std::size_t nameLength = fileNameOf(path).size();
    std::wstring folder = path.substr(0, path.size() - nameLength);
    // "C:\Photos\" loses its separator; "C:\" and "\" keep theirs.
    if (folder.size() > 1 && isSeparator(folder.back()) && folder[folder.size() - 2] != L':' &&
        !isSeparator(folder[folder.size() - 2]))
        folder.pop_back();
    return folder;
}

std::wstring compareCaption(const MediaEntry& file, ComparePictureState picture, std::uint32_t width,
                            std::uint32_t height, const wchar_t* mark) {
    std::wstring text(file.name());
    text += L"\r\n" + folderOf(file.path);
    text += L"\r\n" + pictureLine(file, picture, width, height);
    text += L"\r\n" + formatSize(file.size);
    text += L"\r\n" + formatModifiedTime(file.modified);
    // The break is added even without a mark, so the caption keeps the six lines that
    // kCompareCaptionLines reserves.
    text += L"\r\n";
    if (mark) text += mark;
    return text;
}

// firstFile counts from zero and lastFile is one past the end, so only the first is raised by one:
// 4 and 8 of 9 files read "5–8 of 9".
std::wstring compareTitle(std::size_t groupRow, std::size_t firstFile, std::size_t lastFile, std::size_t files) {
    std::wstring title = L"Compare \u2013 group " + std::to_wstring(groupRow + 1);
    if (files > static_cast<std::size_t>(kCompareFilesPerPage))
        title += L" (files " + std::to_wstring(firstFile + 1) + L"\u2013" + std::to_wstring(lastFile) + L" of " +
                 std::to_wstring(files) + L")";
    return title;
}
