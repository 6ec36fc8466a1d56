// The Windows side of ocr.cpp. Windows has no locale objects to switch between: the calling
// thread gets a C library locale of its own instead, whose numeric part is "C" while the engine
// runs.
#include <locale.h>
#include <stdio.h>

#include <stdexcept>

#include "platform/imaging/ocr_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

struct EngineLocale::Handle {};

namespace {

// Makes the numeric locale "C" on the calling thread for the life of the object.
class NumericCLocale {
 public:
  NumericCLocale() : previousMode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char* current = setlocale(LC_NUMERIC, nullptr);
    if (current != nullptr) previous_ = current;
    if (setlocale(LC_NUMERIC, "C") == nullptr) {
      if (previousMode_ != -1) _configthreadlocale(previousMode_);
      throw std::runtime_error("cannot start the OCR engine: no C numeric locale");
    }
  }
  ~NumericCLocale() {
    if (!previous_.empty()) setlocale(LC_NUMERIC, previous_.c_str());
    if (previousMode_ != -1) _configthreadlocale(previousMode_);
  }
  NumericCLocale(const NumericCLocale&) = delete;
  NumericCLocale& operator=(const NumericCLocale&) = delete;

 private:
  int previousMode_;
  std::string previous_;
};

}  // namespace

EngineLocale::EngineLocale() = default;

EngineLocale::~EngineLocale() = default;

void EngineLocale::run(const std::function<void()>& body) const {
  const NumericCLocale numeric;
  body();
}

std::FILE* openForReading(const std::string& path) { return _wfopen(pathFromUtf8(path).c_str(), L"rb"); }

}  // namespace qm
