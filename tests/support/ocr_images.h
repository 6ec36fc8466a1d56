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
// 20000 x 5001 pixels, one bit each: just over 100 megapixels in 19 KB.
inline const OcrFixture kHundredMegapixelsPng{"ocr_100_megapixels.png", {}};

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

// Switches the whole process to German (decimal comma) for the life of the object, the way a GUI
// toolkit applies the user's locale at start-up. When the machine lacks de_DE.UTF-8 it is built
// with localedef into a temporary folder and found through LOCPATH. active() is false, with
// why() telling the reason, when neither works.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    if (switchTo()) return;
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + shellQuote(folder_ / "de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      why_ = "de_DE.UTF-8 is not installed and localedef cannot build it (Debian package locales)";
      return;
    }
    setenv("LOCPATH", folder_.str().c_str(), 1);
    usedLocpath_ = true;
    if (!switchTo()) why_ = "de_DE.UTF-8 was built but cannot be loaded";
  }
  ~DecimalCommaLocale() {
    setlocale(LC_ALL, "C");
    if (usedLocpath_) unsetenv("LOCPATH");
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool active() const { return active_; }
  const std::string& why() const { return why_; }

 private:
  bool switchTo() {
    active_ = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && std::string(localeconv()->decimal_point) == ",";
    return active_;
  }

  TempDir folder_;
  bool usedLocpath_ = false;
  bool active_ = false;
  std::string why_;
};

}  // namespace qm::test
