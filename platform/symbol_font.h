#pragma once

namespace qm {

// The Unicode character that a code of the Symbol font stands for (the code as a w:sym element
// gives it: 0x20-0xFF, or the same in the private-use range 0xF020-0xF0FF). Codes with no
// Unicode counterpart come back unchanged.
char32_t symbolFontToUnicode(char32_t code);

}  // namespace qm
