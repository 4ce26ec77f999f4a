#pragma once
// File names outside Windows are UTF-8 bytes, whatever the C library's locale;
// wide strings there hold one code point per wchar_t.
#include <string>
#include <string_view>

// Appends the UTF-8 form of wide to out (cleared first). False when wide holds a value
// that is no code point (a surrogate, NUL, above U+10FFFF): no file can have that name.
bool encodeUtf8(std::wstring_view wide, std::string& out);

// Decodes a NUL-terminated UTF-8 name into out (cleared first); a byte sequence that
// does not decode becomes U+FFFD, so a strange name costs a look-alike character,
// never the item.
void decodeUtf8(const char* text, std::wstring& out);

// The UTF-8 form of text meant for people and other programs (an exported list,
// say): a UTF-16 surrogate pair becomes its one code point, and whatever is no
// code point (a lone surrogate) becomes U+FFFD instead of failing the whole text.
std::string utf8ForDisplay(std::wstring_view wide);
