#pragma once

#include <unicode/ucnv.h>

#include <memory>
#include <string>

namespace qm {

struct IcuConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// An open ICU converter, closed when it goes.
using IcuConverter = std::unique_ptr<UConverter, IcuConverterCloser>;

// The converter ICU opens for name (its default one for an empty name), or null when it knows
// no such encoding.
IcuConverter openIcuConverter(const std::string& name);

// True when converter converts UTF-8.
bool isUtf8Converter(const UConverter* converter);

}  // namespace qm
