#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The length of bytes without the UTF-8 character cut at their end, if any: where the last
// lead byte begins when fewer bytes follow it than it announces, else bytes' size.
std::size_t wholeUtf8Length(std::string_view bytes);

// The length of the longest start of bytes, at most maxBytes long, that doesn't end inside a
// UTF-8 character: the cut moves back while a continuation byte follows it (stray ones included,
// which go with the character before them), so that a name cut to a length stays text.
std::size_t utf8PrefixLength(std::string_view bytes, std::size_t maxBytes);

// True when every byte is below 0x80.
bool isAscii(std::string_view bytes);

// bytes read as UTF-8, each invalid sequence (a maximal ill-formed subpart, as browsers and
// the WHATWG decoder count them: overlong forms, surrogates, code points past U+10FFFF, stray
// or truncated bytes) replaced by U+FFFD. Valid text comes back unchanged.
std::string repairUtf8(std::string_view bytes);

// bytes with each byte that is not part of valid UTF-8 written as "\xhh" (two lower-case
// hexadecimal digits), so that a name that is not text can be shown. Valid text comes back
// unchanged.
std::string escapeInvalidUtf8(std::string_view bytes);

// The character whose UTF-8 form starts at bytes[index], with index moved past it; for an
// invalid sequence, nothing, with index moved past its maximal ill-formed subpart (the bytes
// that repairUtf8 replaces by one U+FFFD). index must be below bytes' size. The one UTF-8
// decoder of the program: every loop over the characters of text goes through it.
std::optional<char32_t> nextUtf8(std::string_view bytes, std::size_t& index);

// Appends code's UTF-8 form to out. code must be below 0x110000; surrogates are written as
// their three-byte form.
void appendUtf8(std::string& out, char32_t code);

}  // namespace qm
