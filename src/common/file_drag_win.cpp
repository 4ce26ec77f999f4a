/*
 * Runs an OLE drag of files with two small COM objects: one hands out the paths and the preferred
 * effect as global memory blocks, the other decides when the drag ends. dragFiles creates both,
 * passes them to DoDragDrop and reports the resulting effect. During the drag, OLE and the target
 * call back into these objects: formats are offered by EnumFormatEtc, checked by QueryGetData and
 * delivered by GetData, so these three must agree on the same two formats. Lifetime follows the
 * reference count in ComObject.
 */
#include "common/file_drag_win.h"

#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <new>

namespace {

// The DROPFILES block of CF_HDROP: the header, then each path with its terminator, then
// one more terminator.
HGLOBAL makeDropFilesBlock(const std::vector<std::wstring>& paths) {
    // Starts at 1 for the closing terminator. For "C:\a" and "C:\bc" the count is 1 + 5 + 6 = 12
    // units, so 24 bytes follow the header.
    SIZE_T units = 1;
    for (const std::wstring& path : paths) units += path.size() + 1;
    const SIZE_T bytes = sizeof(DROPFILES) + units * sizeof(wchar_t);
    // Zeroed memory leaves the drop point and the other header fields that are not set below at 0.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    if (!header) {
        GlobalFree(block);
        return nullptr;
    }
    // pFiles is a byte offset from the start of the block to the first path, not a pointer, so it
    // holds wherever the block is locked.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        std::memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        text += path.size() + 1;
    }
    *text = L'\0';
    GlobalUnlock(block);
    return block;
}

// The caller owns the returned block; on a failed lock it is freed here and null comes back.
HGLOBAL makeEffectBlock(DWORD effect) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (!block) return nullptr;
    if (void* data = GlobalLock(block)) {
        std::memcpy(data, &effect, sizeof effect);
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

// The number of a registered format is only known at run time, so it is asked for once and then
// reused.
CLIPFORMAT preferredEffectFormat() {
    static const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT));
    return format;
}

// Reference counting shared by the two objects below.
template <class Interface>
class ComObject : public Interface {
public:
    // Must be virtual: Release deletes through this base class, and the derived object's members
    // have to be destroyed with it.
    virtual ~ComObject() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The result of the decrement is kept in a local, because once this reference is gone
        // another thread may delete the object, and after delete this no member may be read.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

private:
    // A new object already counts its creator's reference, so no AddRef follows new.
    std::atomic<ULONG> references_{1};
};

class FileDataObject final : public ComObject<IDataObject> {
public:
    explicit FileDataObject(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        // The same checks as QueryGetData, so after them any format other than CF_HDROP can only
        // be the preferred effect.
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        // Each call builds a new block, since ownership of it passes to the receiver.
        HGLOBAL block = format->cfFormat == CF_HDROP ? makeDropFilesBlock(paths_) : makeEffectBlock(DROPEFFECT_COPY);
        if (!block) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;  // the receiver frees the block
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        if (format->cfFormat != CF_HDROP && format->cfFormat != preferredEffectFormat()) return DV_E_FORMATETC;
        if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        // tymed is a set of bits: a caller that accepts several media is served as long as global
        // memory is among them.
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    // What a target tells back (the effect it performed, ...) is not needed: files are
    // only ever copied or linked.
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Only formats to read are listed, in keeping with SetData, which accepts nothing.
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC formats[] = {{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                               {preferredEffectFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
        return SHCreateStdEnumFmtEtc(2, formats, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // A copy of its own, since a target may hold a reference to the data object after the caller's
    // vector has gone.
    const std::vector<std::wstring> paths_;
};

class FileDropSource final : public ComObject<IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keys) override {
        // Escape is tested first, so it cancels even when the button is released at the same
        // moment.
        if (escapePressed) return DRAGDROP_S_CANCEL;
        // Dropped when the button that started the drag is let go.
        if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

UniqueCom<IDataObject> makeFileDataObject(const std::vector<std::wstring>& paths) {
    UniqueCom<IDataObject> object;
    // An empty owner tells the caller that there is nothing to drag.
    if (paths.empty()) return object;
    *object.put() = new (std::nothrow) FileDataObject(paths);
    return object;
}

UniqueCom<IDropSource> makeDropSource() {
    UniqueCom<IDropSource> source;
    *source.put() = new (std::nothrow) FileDropSource();
    return source;
}

DWORD dragFiles(const std::vector<std::wstring>& paths) {
    UniqueCom<IDataObject> data = makeFileDataObject(paths);
    UniqueCom<IDropSource> source = makeDropSource();
    // Covers an empty list of paths as well as a failed allocation; no drag starts then.
    if (!data || !source) return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    // The effect counts only after a real drop; a cancelled drag and an error code both end as
    // DROPEFFECT_NONE.
    if (DoDragDrop(data.get(), source.get(), kFileDragEffects, &effect) != DRAGDROP_S_DROP) return DROPEFFECT_NONE;
    return effect;
}
