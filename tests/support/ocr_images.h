#pragma once

#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

// Images with known words for the OCR tests (see tests/fixtures/README.md), and a locale with a
// decimal comma to run the engine under.
namespace qm::test {

struct OcrFixture {
  const char* file;
  std::vector<std::string> words;
};

inline const OcrFixture kHelloWorldPng{"ocr_hello_world.png", {"HELLO", "WORLD"}};
inline const OcrFixture kQuietRiverJpg{"ocr_quiet_river.jpg", {"QUIET", "RIVER"}};
inline const OcrFixture kBlankPng{"ocr_blank.png", {}};
// "PRICE 50 €": the euro sign is not in ISO-8859-1.
inline const OcrFixture kPriceEuroPng{"ocr_price_euro.png", {"PRICE", "50", "€"}};
// 20000 x 5001 pixels, one bit each: just over 100 megapixels in 19 KB.
inline const OcrFixture kHundredMegapixelsPng{"ocr_100_megapixels.png", {}};
// 10000 x 9999 white pixels, one bit each: just under the limit, about 0.4 GB to read.
inline const OcrFixture kBlankNearLimitPng{"ocr_blank_10000x9999.png", {}};

inline std::filesystem::path fixturePath(const std::string& file) {
  return std::filesystem::path(QM_FIXTURES_DIR) / file;
}

inline void copyFixture(const OcrFixture& fixture, const std::filesystem::path& to) {
  std::filesystem::copy_file(fixturePath(fixture.file), to,
                             std::filesystem::copy_options::overwrite_existing);
}

// The words of the fixture that are missing from text, so a failed assertion shows them.
inline std::vector<std::string> missingWords(const OcrFixture& fixture, const std::string& text) {
  std::vector<std::string> missing;
  for (const std::string& word : fixture.words) {
    if (text.find(word) == std::string::npos) missing.push_back(word);
  }
  return missing;
}

// Switches one locale category of the whole process (LC_ALL by default) to the locale
// language.charset for the life of the object, the way a GUI toolkit applies the user's locale at
// start-up, and back to "C" afterwards. When the machine lacks it, the locale is built with
// localedef into a temporary folder and found through LOCPATH. active() is false, with why()
// telling the reason, when neither works.
class BuiltLocale {
 public:
  BuiltLocale(const std::string& language, const std::string& charset, int category = LC_ALL)
      : name_(language + "." + charset), category_(category) {
    if (setlocale(category_, name_.c_str()) != nullptr) return;
    const std::string command = "localedef -i " + language + " -f " + charset + " " +
                                shellQuote(folder_ / name_) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      why_ = name_ + " is not installed and localedef cannot build it (Debian package locales)";
      return;
    }
    setenv("LOCPATH", folder_.str().c_str(), 1);
    usedLocpath_ = true;
    if (setlocale(category_, name_.c_str()) == nullptr) why_ = name_ + " was built but cannot be loaded";
  }
  ~BuiltLocale() {
    setlocale(category_, "C");
    if (usedLocpath_) unsetenv("LOCPATH");
  }
  BuiltLocale(const BuiltLocale&) = delete;
  BuiltLocale& operator=(const BuiltLocale&) = delete;

  bool active() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::string name_;
  int category_;
  TempDir folder_;
  bool usedLocpath_ = false;
  std::string why_;
};

// German, with its decimal comma, for everything.
class DecimalCommaLocale : public BuiltLocale {
 public:
  DecimalCommaLocale() : BuiltLocale("de_DE", "UTF-8") {}
};

}  // namespace qm::test
