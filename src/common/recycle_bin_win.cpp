#include "common/recycle_bin_win.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <string>
#include <unordered_map>

#include "common/com_owner_win.h"
#include "common/long_paths.h"
#include "common/shell_path_win.h"
#include "common/system_error_win.h"
#include "common/unique_handle_win.h"

namespace {

constexpr const wchar_t* kNotMovedReason = L"the shell did not move it to the Recycle Bin";

bool fileIsGone(const std::wstring& path) {
    if (GetFileAttributesW(extendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// 0 when the file could be deleted right now, else the system's error: a program that
// holds the file open without sharing deletion makes every move of it fail.
DWORD deletionBlockedBy(const std::wstring& path) {
    UniqueFileHandle file(CreateFileW(extendedLengthPath(path).c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file ? 0 : GetLastError();
}

std::wstring reasonOf(DWORD error) {
    std::wstring text = systemErrorText(error);
    return text.empty() ? kNotMovedReason : text;
}

// COM for this thread for as long as it lives, unless the thread has it already.
class ComForThread {
public:
    ComForThread() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComForThread() {
        if (initialised_) CoUninitialize();
    }
    ComForThread(const ComForThread&) = delete;
    ComForThread& operator=(const ComForThread&) = delete;

private:
    bool initialised_;
};

// Hears what the shell does with each item. A delete that would not go to the Recycle
// Bin is refused before it happens; the shell then cancels the rest of its work, which
// the caller asks for again without the refused file.
class RecycleSink final : public IFileOperationProgressSink {
public:
    std::vector<std::wstring> refused;  // parsing names of items the Recycle Bin would not take
    std::unordered_map<std::wstring, HRESULT> finished;  // parsing name -> the shell's result

    // IUnknown: the sink lives on the caller's stack for the one operation.
    IFACEMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IFileOperationProgressSink)) {
            *out = static_cast<IFileOperationProgressSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    IFACEMETHODIMP_(ULONG) Release() override { return --references_; }

    IFACEMETHODIMP PreDeleteItem(DWORD flags, IShellItem* item) override {
        if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) return S_OK;
        refused.push_back(nameOf(item));
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }
    IFACEMETHODIMP PostDeleteItem(DWORD, IShellItem* item, HRESULT result, IShellItem*) override {
        finished[nameOf(item)] = result;
        return S_OK;
    }

    IFACEMETHODIMP StartOperations() override { return S_OK; }
    IFACEMETHODIMP FinishOperations(HRESULT) override { return S_OK; }
    IFACEMETHODIMP PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override { return S_OK; }
    IFACEMETHODIMP PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    IFACEMETHODIMP PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    IFACEMETHODIMP PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    IFACEMETHODIMP PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem*) override {
        return S_OK;
    }
    IFACEMETHODIMP UpdateProgress(UINT, UINT) override { return S_OK; }
    IFACEMETHODIMP ResetTimer() override { return S_OK; }
    IFACEMETHODIMP PauseTimer() override { return S_OK; }
    IFACEMETHODIMP ResumeTimer() override { return S_OK; }

    static std::wstring nameOf(IShellItem* item) {
        std::wstring name;
        PWSTR text = nullptr;
        if (item && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &text)) && text) {
            name = text;
            CoTaskMemFree(text);
        }
        return name;
    }

private:
    std::atomic<ULONG> references_{1};
};

// Done: every file has its outcome. Failed: the shell could not be asked (every file
// stays). NotImplemented: this shell cannot delete through IFileOperation at all (Wine).
enum class ShellResult { Done, Failed, NotImplemented };

// Whether IFileOperation can delete here at all: once it said it cannot (Wine), every
// later call goes straight to the fallback.
std::atomic<bool> fileOperationDeletes{true};

// A sink advised to a file operation, unadvised when this goes.
class SinkAdvice {
public:
    SinkAdvice(IFileOperation* operation, DWORD cookie) : operation_(operation), cookie_(cookie) {}
    SinkAdvice(const SinkAdvice&) = delete;
    SinkAdvice& operator=(const SinkAdvice&) = delete;
    ~SinkAdvice() { operation_->Unadvise(cookie_); }

private:
    IFileOperation* operation_;
    DWORD cookie_;
};

HRESULT newFileOperation(DWORD flags, UniqueCom<IFileOperation>& operation) {
    HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(operation.put()));
    if (SUCCEEDED(hr)) hr = operation->SetOperationFlags(flags);
    return hr;
}

// IFileOperation for the given files (indices into outcomes). Each round is one shell
// call; a refusal cancels the rest of its round, so the files it did not reach go again
// in the next one, without the refused file.
ShellResult recycleWithFileOperation(std::vector<RecycleOutcome>& outcomes, const std::vector<std::size_t>& firstRound) {
    DWORD flags = FOF_ALLOWUNDO | FOF_NO_UI;
#ifdef FOFX_RECYCLEONDELETE
    flags |= FOFX_RECYCLEONDELETE;
#endif
    std::vector<std::size_t> pending(firstRound);
    while (!pending.empty()) {
        UniqueCom<IFileOperation> round;
        const HRESULT made = newFileOperation(flags, round);
        if (FAILED(made)) return made == E_NOTIMPL ? ShellResult::NotImplemented : ShellResult::Failed;
        RecycleSink sink;
        DWORD cookie = 0;
        const HRESULT advised = round->Advise(&sink, &cookie);
        if (FAILED(advised)) return advised == E_NOTIMPL ? ShellResult::NotImplemented : ShellResult::Failed;
        // The shell holds a pointer to the sink on this stack: it lets go on every way out,
        // an exception's included, before the sink goes.
        const SinkAdvice advice(round.get(), cookie);
        std::unordered_map<std::wstring, std::size_t> byName;
        std::vector<std::pair<std::size_t, std::wstring>> queued;  // index, the shell's name of it
        for (std::size_t index : pending) {
            UniqueCom<IShellItem> item;
            const HRESULT parsed = SHCreateItemFromParsingName(shellPath(outcomes[index].path).c_str(), nullptr,
                                                               IID_PPV_ARGS(item.put()));
            if (FAILED(parsed)) {
                outcomes[index].reason = reasonOf(HRESULT_CODE(parsed));
                continue;
            }
            const HRESULT added = round->DeleteItem(item.get(), nullptr);
            if (added == E_NOTIMPL) return ShellResult::NotImplemented;
            if (FAILED(added)) {
                outcomes[index].reason = reasonOf(HRESULT_CODE(added));
                continue;
            }
            std::wstring name = RecycleSink::nameOf(item.get());
            byName[name] = index;
            queued.emplace_back(index, std::move(name));
        }
        if (queued.empty()) return ShellResult::Done;
        const HRESULT performed = round->PerformOperations();
        if (performed == E_NOTIMPL) return ShellResult::NotImplemented;

        for (const std::wstring& name : sink.refused) {
            const auto found = byName.find(name);
            if (found != byName.end()) outcomes[found->second].reason = kRecycleBinCannotTakeIt;
        }
        std::vector<std::size_t> again;
        for (const auto& [index, name] : queued) {
            RecycleOutcome& outcome = outcomes[index];
            if (!outcome.reason.empty()) continue;  // refused
            const auto result = sink.finished.find(name);
            if (result == sink.finished.end()) {
                // Not reached: after a refusal it goes again; otherwise the shell gave up.
                if (sink.refused.empty())
                    outcome.reason = kNotMovedReason;
                else
                    again.push_back(index);
            } else if (SUCCEEDED(result->second) && fileIsGone(outcome.path)) {
                outcome.recycled = true;
            } else {
                outcome.reason = FAILED(result->second) ? reasonOf(HRESULT_CODE(result->second)) : kNotMovedReason;
            }
        }
        if (again.size() == pending.size()) {  // nothing settled: stop rather than go round again
            for (std::size_t index : again) outcomes[index].reason = kNotMovedReason;
            break;
        }
        pending.swap(again);
    }
    return ShellResult::Done;
}

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::wstring environmentValue(const wchar_t* name) {
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(written < needed ? written : 0);
    return value;
}

// A Unix path as a Windows path, through Wine's own mapping of its drives.
std::wstring dosPathOfUnixPath(const std::wstring& unixPath) {
    using Convert = WCHAR*(CDECL*)(const char*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto convert = kernel ? reinterpret_cast<Convert>(
                                      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
                                : nullptr;
    if (!convert) return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, unixPath.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, unixPath.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    WCHAR* converted = convert(utf8.c_str());
    if (!converted) return {};
    std::wstring path = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return path;
}

bool isDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Under Wine the Recycle Bin is the desktop's trash folder; where that folder is missing
// Wine's shell deletes the file for good and still reports success, so it must be there
// before a file is handed over.
bool wineTrashIsThere() {
    std::wstring base = environmentValue(L"XDG_DATA_HOME");
    if (base.empty() || base[0] != L'/') {
        const std::wstring home = environmentValue(L"HOME");
        if (home.empty() || home[0] != L'/') return false;
        base = home + L"/.local/share";
    }
    const std::wstring trash = dosPathOfUnixPath(base + L"/Trash");
    return !trash.empty() && isDirectory(trash + L"\\files") && isDirectory(trash + L"\\info");
}

// SHFileOperationW, under Wine, whose IFileOperation cannot delete. It cannot say which
// file it would delete for good instead of recycling, so it is used only with the trash
// folder in place (on Windows IFileOperation always can, and its refusals are heard).
void recycleWithFileOperationStruct(std::vector<RecycleOutcome>& outcomes, const std::vector<std::size_t>& pending) {
    if (pending.empty()) return;
    if (!wineTrashIsThere()) {
        for (std::size_t index : pending) outcomes[index].reason = kRecycleBinCannotTakeIt;
        return;
    }
    std::wstring list;  // names separated by a NUL, ended by two
    for (std::size_t index : pending) {
        list += shellPath(outcomes[index].path);
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    // Which files went is read from the disk: this call reports no file by file.
    SHFileOperationW(&operation);
    for (std::size_t index : pending) {
        RecycleOutcome& outcome = outcomes[index];
        if (fileIsGone(outcome.path))
            outcome.recycled = true;
        else
            outcome.reason = kNotMovedReason;
    }
}

}  // namespace

std::vector<RecycleOutcome> recycleFiles(const std::vector<std::wstring>& paths, bool openedForDelete) {
    std::vector<RecycleOutcome> outcomes(paths.size());
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        outcomes[i].path = paths[i];
        if (const DWORD blocked = openedForDelete ? 0 : deletionBlockedBy(paths[i]))
            outcomes[i].reason = reasonOf(blocked);
        else
            pending.push_back(i);
    }
    if (pending.empty()) return outcomes;
    try {
        ComForThread com;
        ShellResult result = ShellResult::NotImplemented;
        if (fileOperationDeletes.load()) result = recycleWithFileOperation(outcomes, pending);
        if (result == ShellResult::NotImplemented) {
            fileOperationDeletes = false;
            for (std::size_t index : pending) outcomes[index].reason.clear();
            if (runningUnderWine()) {
                recycleWithFileOperationStruct(outcomes, pending);
            } else {
                for (std::size_t index : pending) outcomes[index].reason = kNotMovedReason;
            }
        } else if (result == ShellResult::Failed) {
            for (std::size_t index : pending)
                if (!outcomes[index].recycled && outcomes[index].reason.empty()) outcomes[index].reason = kNotMovedReason;
        }
    } catch (...) {
        for (std::size_t index : pending)
            if (!outcomes[index].recycled && outcomes[index].reason.empty()) outcomes[index].reason = kNotMovedReason;
    }
    return outcomes;
}
