/*
 * Opens ICU converters by name and recognises the UTF-8 one.
 */
#include "platform/text/icu_converter.h"

#include <string_view>

namespace qm {

IcuConverter openIcuConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  IcuConverter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

// Compares ICU's canonical name, not the one used to open it, so aliases such as "utf8" match too.
bool isUtf8Converter(const UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  return U_SUCCESS(status) && std::string_view(name) == "UTF-8";
}

}  // namespace qm
