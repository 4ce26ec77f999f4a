#include "catalog/media_entry.h"

#include <array>

namespace {

// Folds A-Z only, which is all the default C locale's towlower folds; doing it
// inline avoids a locale call per code unit on the scan's hot path.
constexpr wchar_t foldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + (L'a' - L'A')) : c; }

struct KnownExtension {
    std::wstring_view text;
    MediaKind kind;
};

// Image, then video, then audio table, each in table order.
constexpr std::array<KnownExtension, 13> kKnownExtensions{{
    {L".jpg", MediaKind::Image}, {L".jpeg", MediaKind::Image}, {L".png", MediaKind::Image},
    {L".bmp", MediaKind::Image}, {L".webp", MediaKind::Image},
    {L".mp4", MediaKind::Video}, {L".avi", MediaKind::Video}, {L".mov", MediaKind::Video},
    {L".mkv", MediaKind::Video},
    {L".mp3", MediaKind::Audio}, {L".wav", MediaKind::Audio}, {L".flac", MediaKind::Audio},
    {L".aac", MediaKind::Audio},
}};

constexpr std::size_t kLongestKnownExtension = 5;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Length of a drive root name such as "C:", which is not part of the file name.
std::size_t rootNameLength(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        return 2;
    return 0;
}

}  // namespace

std::wstring_view fileNameOf(std::wstring_view path) {
    std::size_t start = rootNameLength(path);
    for (std::size_t i = path.size(); i > start; --i) {
        if (isSeparator(path[i - 1])) {
            start = i;
            break;
        }
    }
    return path.substr(start);
}

std::wstring_view extensionOf(std::wstring_view path) {
    std::wstring_view name = fileNameOf(path);
    if (std::size_t colon = name.find(L':'); colon != std::wstring_view::npos) name = name.substr(0, colon);
    if (name.size() <= 1) return {};
    if (name.back() == L'.') {
        if (name == L"..") return {};
        return name.substr(name.size() - 1);
    }
    std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos || dot == 0) return {};
    return name.substr(dot);
}

MediaKind classifyExtension(std::wstring_view extension) {
    if (extension.empty() || extension.size() > kLongestKnownExtension) return MediaKind::Other;
    wchar_t lowered[kLongestKnownExtension];
    for (std::size_t i = 0; i < extension.size(); ++i) lowered[i] = foldAscii(extension[i]);
    std::wstring_view key(lowered, extension.size());
    for (const KnownExtension& known : kKnownExtensions)
        if (known.text == key) return known.kind;
    return MediaKind::Other;
}

const wchar_t* mediaKindName(MediaKind kind) {
    switch (kind) {
        case MediaKind::Image: return L"Image";
        case MediaKind::Video: return L"Video";
        case MediaKind::Audio: return L"Audio";
        default: return L"Other";
    }
}

std::wstring entryExtension(const MediaEntry& entry) { return std::wstring(extensionOf(entry.path)); }
