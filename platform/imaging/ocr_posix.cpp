// The POSIX side of ocr.cpp.
#include <locale.h>

#include <cstdio>
#include <stdexcept>

#include "platform/imaging/ocr_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

struct EngineLocale::Handle {
  locale_t locale;
  ~Handle() { freelocale(locale); }
};

namespace {

// The process's current locale with its numeric part replaced by "C".
locale_t numericCLocale() {
  const locale_t current = duplocale(LC_GLOBAL_LOCALE);
  if (current == locale_t{})
    throw std::runtime_error("cannot start the OCR engine: no memory for its locale");
  const locale_t numericC = newlocale(LC_NUMERIC_MASK, "C", current);
  if (numericC == locale_t{}) {
    freelocale(current);
    throw std::runtime_error("cannot start the OCR engine: no C numeric locale");
  }
  return numericC;
}

// Makes locale the calling thread's for the life of the object.
class ThreadLocaleSwitch {
 public:
  explicit ThreadLocaleSwitch(locale_t locale) : previous_(uselocale(locale)) {}
  ~ThreadLocaleSwitch() { uselocale(previous_); }
  ThreadLocaleSwitch(const ThreadLocaleSwitch&) = delete;
  ThreadLocaleSwitch& operator=(const ThreadLocaleSwitch&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

EngineLocale::EngineLocale() : handle_(new Handle{numericCLocale()}) {}

EngineLocale::~EngineLocale() = default;

void EngineLocale::run(const std::function<void()>& body) const {
  const ThreadLocaleSwitch numeric(handle_->locale);
  body();
}

std::FILE* openForReading(const std::string& path) { return std::fopen(pathFromUtf8(path).c_str(), "rb"); }

}  // namespace qm
