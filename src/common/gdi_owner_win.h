#pragma once
// Move-only owners of GDI objects, icons and image lists, each freed by its own function.
#include <windows.h>
#include <commctrl.h>

#include "common/unique_handle_win.h"

// Only the types given a specialisation below can be owned; anything else does not compile.
template <typename T>
struct GdiObjectTraits;

// Objects freed with DeleteObject.
template <typename T>
struct DeletedGdiObjectTraits {
    using Handle = T;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DeleteObject(handle); }
};

template <> struct GdiObjectTraits<HFONT> : DeletedGdiObjectTraits<HFONT> {};
template <> struct GdiObjectTraits<HBITMAP> : DeletedGdiObjectTraits<HBITMAP> {};
template <> struct GdiObjectTraits<HBRUSH> : DeletedGdiObjectTraits<HBRUSH> {};
template <> struct GdiObjectTraits<HPEN> : DeletedGdiObjectTraits<HPEN> {};
template <> struct GdiObjectTraits<HRGN> : DeletedGdiObjectTraits<HRGN> {};

template <>
struct GdiObjectTraits<HICON> {
    using Handle = HICON;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DestroyIcon(handle); }
};

template <>
struct GdiObjectTraits<HIMAGELIST> {
    using Handle = HIMAGELIST;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ImageList_Destroy(handle); }
};

// A memory device context from CreateCompatibleDC.
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DeleteDC(handle); }
};
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;

// UniqueGdiObject<HFONT>, UniqueGdiObject<HBITMAP>, UniqueGdiObject<HIMAGELIST>, ...
template <typename T>
using UniqueGdiObject = UniqueHandle<GdiObjectTraits<T>>;

// GDI objects, icons, image lists and memory device contexts held by owners right now.
inline std::ptrdiff_t liveGdiOwners() {
    return UniqueGdiObject<HFONT>::live() + UniqueGdiObject<HBITMAP>::live() + UniqueGdiObject<HBRUSH>::live() +
           UniqueGdiObject<HPEN>::live() + UniqueGdiObject<HRGN>::live() + UniqueGdiObject<HICON>::live() +
           UniqueGdiObject<HIMAGELIST>::live() + UniqueMemoryDc::live();
}
