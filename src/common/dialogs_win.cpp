#include "common/dialogs_win.h"

#include <shellapi.h>
#include <shobjidl.h>

namespace {

std::optional<std::wstring> platformPickFolder(HWND owner) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return std::nullopt;
    std::optional<std::wstring> chosen;
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (SUCCEEDED(dialog->Show(owner))) {
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
                chosen = std::wstring(path);
                CoTaskMemFree(path);
            }
            item->Release();
        }
    }
    dialog->Release();
    return chosen;
}

DialogSeam makePlatformSeam() {
    DialogSeam seam;
    seam.messageBox = [](HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
        return MessageBoxW(owner, text.c_str(), title.c_str(), type);
    };
    seam.pickFolder = platformPickFolder;
    seam.shellExecute = [](HWND owner, const std::wstring& verb, const std::wstring& file,
                           const std::wstring& params) {
        HINSTANCE result = ShellExecuteW(owner, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                         params.empty() ? nullptr : params.c_str(), nullptr, SW_SHOWNORMAL);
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
    UINT icon = MB_ICONINFORMATION;
    if (message.icon == MessageIcon::Warning) icon = MB_ICONWARNING;
    if (message.icon == MessageIcon::Error) icon = MB_ICONERROR;
    showMessageBox(owner, message.text, message.title, MB_OK | icon);
}
