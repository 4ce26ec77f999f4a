#pragma once
// An owner for a platform handle that portable code may hold without knowing its
// type: a bitmap or an image list on Windows, a counted token in the native tests.
// The deleter travels with the handle, so dropping the owner always frees it.
#include <memory>

using HandleDeleter = void (*)(void*);
using OwnedHandle = std::unique_ptr<void, HandleDeleter>;

inline OwnedHandle noHandle() { return OwnedHandle(nullptr, nullptr); }
