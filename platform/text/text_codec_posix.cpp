// The POSIX side of text_codec.cpp: the system's default encoding.
#include "platform/text/text_codec.h"

#include <langinfo.h>

namespace qm {

std::string defaultEncoding() {
  std::string codeset = ::nl_langinfo(CODESET);
  if (codeset.empty() || codeset == "ANSI_X3.4-1968") return "UTF-8";
  return codeset;
}

}  // namespace qm
