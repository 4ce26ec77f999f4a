/*
 * Puts the Windows dialogs and shell calls behind one table of replaceable functions.
 * makePlatformSeam fills it with the real calls, and dialogSeam builds it on first use and hands
 * out the same object from then on. showMessageBox and showUserMessage go through that object, so
 * a replaced member takes effect at the next call. Both file pickers create COM objects, so the
 * calling thread must have COM initialised, and both read their answer through chosenPath.
 */
#include "common/dialogs_win.h"

#include <shellapi.h>
#include <shobjidl.h>

#include "common/com_owner_win.h"

namespace {

// The file-system path of what a file dialog returned, once it was closed with OK.
std::optional<std::wstring> chosenPath(IFileDialog& dialog) {
    UniqueCom<IShellItem> item;
    if (FAILED(dialog.GetResult(item.put())) || !item) return std::nullopt;
    PWSTR path = nullptr;
    // Fails for an item that has no file-system path. On success the string belongs to this
    // function, which copies it and then frees it with CoTaskMemFree.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
    std::wstring chosen(path);
    CoTaskMemFree(path);
    return chosen;
}

std::optional<std::wstring> platformPickFolder(HWND owner) {
    UniqueCom<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put()))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    // SetOptions replaces the whole set, so the new flags are added to the dialog's own defaults.
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    // Show blocks until the dialog closes and reports Cancel as a failure code, so cancelling and
    // a real error both come back empty.
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    return chosenPath(*dialog.get());
}

std::optional<std::wstring> platformPickSaveFile(HWND owner, const SaveFileRequest& request) {
    UniqueCom<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put()))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    // The pairs only point into the strings of request, which must stay unchanged while filters is
    // in use.
    const COMDLG_FILTERSPEC filters[] = {{request.filterName.c_str(), request.filterPattern.c_str()},
                                         {L"All files (*.*)", L"*.*"}};
    dialog->SetFileTypes(2, filters);
    dialog->SetDefaultExtension(request.defaultExtension.c_str());
    if (!request.suggestedName.empty()) dialog->SetFileName(request.suggestedName.c_str());
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    return chosenPath(*dialog.get());
}

// The properties verb is a verb of the item's context menu, not of its file type: only
// the extended call reaches it (SEE_MASK_INVOKEIDLIST).
bool showShellProperties(HWND owner, const std::wstring& file) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // With SEE_MASK_FLAG_NO_UI the system shows no error box, so a failure is seen only in the
    // returned value.
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = kPropertiesVerb;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

DialogSeam makePlatformSeam() {
    DialogSeam seam;
    seam.messageBox = [](HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
        return MessageBoxW(owner, text.c_str(), title.c_str(), type);
    };
    seam.pickFolder = platformPickFolder;
    seam.pickSaveFile = platformPickSaveFile;
    seam.shellExecute = [](HWND owner, const std::wstring& verb, const std::wstring& file,
                           const std::wstring& params) {
        if (verb == kPropertiesVerb) return showShellProperties(owner, file);
        // An empty verb is passed as null, which selects the default action for the file; an empty
        // string would not mean the same.
        HINSTANCE result = ShellExecuteW(owner, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                         params.empty() ? nullptr : params.c_str(), nullptr, SW_SHOWNORMAL);
        // The returned HINSTANCE is really a number, and only values above 32 mean success: 2
        // (file not found) gives false, 33 gives true.
        return reinterpret_cast<INT_PTR>(result) > 32;
    };
    seam.trackPopupMenu = [](HWND owner, HMENU menu, UINT flags, POINT at) {
        TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr);
    };
    return seam;
}

}  // namespace

DialogSeam& dialogSeam() {
    static DialogSeam seam = makePlatformSeam();
    return seam;
}

int showMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
    return dialogSeam().messageBox(owner, text, title, type);
}

void showUserMessage(HWND owner, const UserMessage& message) {
    // Any icon value other than Warning or Error keeps the information icon.
    UINT icon = MB_ICONINFORMATION;
    if (message.icon == MessageIcon::Warning) icon = MB_ICONWARNING;
    if (message.icon == MessageIcon::Error) icon = MB_ICONERROR;
    showMessageBox(owner, message.text, message.title, MB_OK | icon);
}
