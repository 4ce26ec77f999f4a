#include "app/file_actions.h"

std::wstring deleteConfirmationText(const std::wstring& name) { return L"Delete file?\n" + name; }

std::wstring deleteFailureText(const std::wstring& reason) {
    std::wstring text = L"Could not delete selected file.";
    if (!reason.empty()) text += L"\n\nReason: " + reason;
    return text;
}

std::wstring showInFolderParameters(const std::wstring& path) { return L"/select,\"" + path + L"\""; }

