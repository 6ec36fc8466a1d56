// The Windows side of text_codec.cpp: the system's default encoding.
#include "platform/text/text_codec.h"

#include <windows.h>

namespace qm {

// The ANSI code page, which a program's manifest may set to UTF-8 (65001).
std::string defaultEncoding() {
  const UINT codePage = ::GetACP();
  if (codePage == CP_UTF8) return "UTF-8";
  return "windows-" + std::to_string(codePage);
}

}  // namespace qm
