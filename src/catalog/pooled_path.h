#pragma once
// A file's path as an entry keeps it: the characters live in large shared blocks rather
// than in a heap block of their own. A million entries would otherwise hold a million
// small heap blocks, each with the heap's header and rounding, behind a 32-byte string
// object; here an entry holds one pointer, and a path costs its units plus 10 or 12
// bytes (the way back to its block, its length, a terminating zero).
//
// The characters never change once written, so copies share them: a copy counts one
// more holder of the block (atomically, as copies go to workers on other threads), and a
// block is freed with its last holder. New paths go one after another into the block
// being filled, under a lock. A block outlives every path in it that is erased
// while another of its paths is still held; the lists that keep paths drop them together
// (a new scan, closing the list), so little is held that way.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

class PooledPath {
public:
    static constexpr std::size_t npos = std::wstring_view::npos;

    PooledPath() noexcept = default;
    // Implicit, as a std::wstring converts: entries are written {path, size, modified, kind}.
    PooledPath(std::wstring_view text) : chars_(store(text)) {}
    PooledPath(const std::wstring& text) : PooledPath(std::wstring_view(text)) {}
    PooledPath(const wchar_t* text) : PooledPath(std::wstring_view(text)) {}
    PooledPath(const PooledPath& other) noexcept : chars_(other.chars_) { retain(chars_); }
    PooledPath(PooledPath&& other) noexcept : chars_(other.chars_) { other.chars_ = nullptr; }
    PooledPath& operator=(const PooledPath& other) noexcept {
        retain(other.chars_);
        release(chars_);
        chars_ = other.chars_;
        return *this;
    }
    PooledPath& operator=(PooledPath&& other) noexcept {
        if (this != &other) {
            release(chars_);
            chars_ = other.chars_;
            other.chars_ = nullptr;
        }
        return *this;
    }
    PooledPath& operator=(std::wstring_view text) { return assign(text); }
    PooledPath& operator=(const std::wstring& text) { return assign(text); }
    PooledPath& operator=(const wchar_t* text) { return assign(text); }
    ~PooledPath() { release(chars_); }

    PooledPath& assign(std::wstring_view text) { return *this = PooledPath(text); }

    const wchar_t* c_str() const noexcept { return chars_ ? chars_ : L""; }
    const wchar_t* data() const noexcept { return c_str(); }
    std::size_t size() const noexcept { return chars_ ? lengthOf(chars_) : 0; }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    std::wstring_view view() const noexcept { return {c_str(), size()}; }
    std::wstring str() const { return std::wstring(view()); }
    operator std::wstring_view() const noexcept { return view(); }
    // A copy, for the calls that take a std::wstring.
    operator std::wstring() const { return str(); }

    wchar_t operator[](std::size_t i) const noexcept { return chars_[i]; }
    const wchar_t* begin() const noexcept { return c_str(); }
    const wchar_t* end() const noexcept { return c_str() + size(); }

    std::wstring substr(std::size_t position = 0, std::size_t count = npos) const {
        return std::wstring(view().substr(position, count));
    }
    std::size_t find(std::wstring_view text, std::size_t position = 0) const noexcept {
        return view().find(text, position);
    }
    std::size_t find(wchar_t c, std::size_t position = 0) const noexcept { return view().find(c, position); }
    std::size_t rfind(std::wstring_view text, std::size_t position = npos) const noexcept {
        return view().rfind(text, position);
    }
    std::size_t rfind(wchar_t c, std::size_t position = npos) const noexcept { return view().rfind(c, position); }
    std::size_t find_last_of(std::wstring_view set, std::size_t position = npos) const noexcept {
        return view().find_last_of(set, position);
    }
    bool starts_with(std::wstring_view text) const noexcept { return view().starts_with(text); }
    bool ends_with(std::wstring_view text) const noexcept { return view().ends_with(text); }
    int compare(std::wstring_view text) const noexcept { return view().compare(text); }

    friend bool operator==(const PooledPath& a, const PooledPath& b) noexcept {
        return a.chars_ == b.chars_ || a.view() == b.view();
    }
    friend std::strong_ordering operator<=>(const PooledPath& a, const PooledPath& b) noexcept {
        return a.view().compare(b.view()) <=> 0;
    }
    // Against anything that reads as a wide string view (std::wstring, a literal), without
    // making a pooled copy of it first.
    template <class Text>
        requires(std::convertible_to<const Text&, std::wstring_view> &&
                 !std::is_same_v<std::remove_cvref_t<Text>, PooledPath>)
    friend bool operator==(const PooledPath& a, const Text& b) noexcept {
        return a.view() == std::wstring_view(b);
    }
    template <class Text>
        requires(std::convertible_to<const Text&, std::wstring_view> &&
                 !std::is_same_v<std::remove_cvref_t<Text>, PooledPath>)
    friend std::strong_ordering operator<=>(const PooledPath& a, const Text& b) noexcept {
        return a.view().compare(std::wstring_view(b)) <=> 0;
    }

private:
    static const wchar_t* store(std::wstring_view text);
    // The length sits in the 4 bytes before the units.
    static std::size_t lengthOf(const wchar_t* chars) noexcept {
        std::uint32_t length = 0;
        std::memcpy(&length, reinterpret_cast<const unsigned char*>(chars) - sizeof length, sizeof length);
        return length;
    }
    static void retain(const wchar_t* chars) noexcept;
    static void release(const wchar_t* chars) noexcept;

    const wchar_t* chars_ = nullptr;  // null for the empty path
};

// Bytes of the blocks that hold paths now, in every thread (what paths cost in memory).
std::size_t pooledPathBytes();

template <>
struct std::hash<PooledPath> {
    std::size_t operator()(const PooledPath& path) const noexcept { return std::hash<std::wstring_view>()(path); }
};
