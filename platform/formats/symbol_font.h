#pragma once

#include <string_view>

namespace qm {

// The fonts whose codes stand for characters other than their own: Symbol and the dingbat
// fonts.
enum class SymbolFont { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The symbol font of this name (any case), None for any other font.
SymbolFont symbolFontNamed(std::string_view name);

// The Unicode character that a code of a symbol font stands for (the code as a w:sym element
// or a run's text gives it: 0x20-0xFF, or the same in the private-use range 0xF020-0xF0FF).
// Codes with no Unicode counterpart, and every code of SymbolFont::None, come back unchanged.
char32_t symbolFontToUnicode(SymbolFont font, char32_t code);

}  // namespace qm
