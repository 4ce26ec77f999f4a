#pragma once
// The flat GDI+ interface, and owners for its objects, so that every path releases what
// it created.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "common/unique_handle_win.h"

struct GdipImageTraits {
    using Handle = Gdiplus::GpImage*;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { Gdiplus::DllExports::GdipDisposeImage(handle); }
};
struct GdipGraphicsTraits {
    using Handle = Gdiplus::GpGraphics*;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { Gdiplus::DllExports::GdipDeleteGraphics(handle); }
};
using UniqueGdipImage = UniqueHandle<GdipImageTraits>;
using UniqueGdipGraphics = UniqueHandle<GdipGraphicsTraits>;
