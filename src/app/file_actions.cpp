/*
 * Composes the questions, failure messages and Explorer arguments of the file actions from plain
 * values, without asking, deleting or launching anything itself.
 */
#include "app/file_actions.h"

std::wstring deleteConfirmationText(const std::wstring& name) { return L"Delete file?\n" + name; }

std::wstring deleteFailureText(const std::wstring& reason) {
    std::wstring text = L"Could not delete selected file.";
    if (!reason.empty()) text += L"\n\nReason: " + reason;
    return text;
}

std::wstring recycleConfirmationText(std::size_t count, const std::wstring& firstName) {
    // The name is used for exactly one file; for any other count firstName is ignored.
    if (count == 1) return L"Move file to the Recycle Bin?\n" + firstName;
    return L"Move " + std::to_wstring(count) + L" files to the Recycle Bin?";
}

std::wstring recycleFailureText(const std::vector<LeftFile>& left) {
    return (left.size() == 1 ? L"This file could not be moved to the Recycle Bin and is still there:\n"
                             : L"These files could not be moved to the Recycle Bin and are still there:\n") +
           leftFilesLines(left);
}

// With C:\a b\c.jpg the result is /select,"C:\a b\c.jpg"; Windows file names cannot contain a
// quote, so none needs escaping.
std::wstring showInFolderParameters(const std::wstring& path) { return L"/select,\"" + path + L"\""; }

