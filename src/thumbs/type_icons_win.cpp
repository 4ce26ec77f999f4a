#include "thumbs/type_icons_win.h"

#include <objbase.h>
#include <shellapi.h>

#include <atomic>
#include <thread>

#include <string>
#include <unordered_map>

#include "view/text.h"

namespace {

// The icons asked for so far, by lower-case extension; a null one is remembered too, so
// the shell is asked once per type.
class TypeIcons {
public:
    TypeIcons() = default;
    TypeIcons(const TypeIcons&) = delete;
    TypeIcons& operator=(const TypeIcons&) = delete;
    ~TypeIcons() {
        for (auto& [extension, icon] : icons_)
            if (icon) DestroyIcon(icon);
    }

    HICON get(std::wstring_view extension) {
        std::wstring key(extension);
        for (wchar_t& c : key) c = foldUnit(c);
        if (const auto found = icons_.find(key); found != icons_.end()) return found->second;
        HICON icon = nullptr;
        // A name of that type is enough with SHGFI_USEFILEATTRIBUTES: the shell looks at
        // the type's registration, not at a file.
        const std::wstring name = L"file" + key;
        SHFILEINFOW info{};
        if (!key.empty() && SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                                           SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES))
            icon = info.hIcon;
        icons_.emplace(std::move(key), icon);
        return icon;
    }

private:
    std::unordered_map<std::wstring, HICON> icons_;
};

}  // namespace

void warmShellTypeIcons() {
    static std::atomic<bool> started{false};
    if (started.exchange(true)) return;
    try {
        std::thread([] {
            try {
                const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
                SHFILEINFOW info{};
                if (SHGetFileInfoW(L"file.jpg", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                                   SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES) &&
                    info.hIcon)
                    DestroyIcon(info.hIcon);
                if (SUCCEEDED(com)) CoUninitialize();
            } catch (...) {
            }
        }).detach();
    } catch (...) {
        // No thread: the set-up happens when the first icon is asked for.
    }
}

HICON shellTypeIcon(std::wstring_view extension) {
    static TypeIcons icons;
    return icons.get(extension);
}
