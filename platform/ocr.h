#pragma once

#include <memory>
#include <string>

#include "platform/image.h"

namespace qm {

// One OCR engine: Tesseract, language "eng", with the default settings of its own command.
// Its data comes from "Tesseract-OCR/tessdata" under the working directory when that folder
// exists, otherwise from the engine's default location. An engine is used by one thread at a
// time; each thread that reads in parallel needs its own. Reading works whatever the
// process's locale, and the engine never starts threads of its own.
class OcrEngine {
 public:
  // Loads the engine's data. Throws std::runtime_error when the engine can't be started
  // (its data is missing or unreadable).
  OcrEngine();
  ~OcrEngine();
  OcrEngine(const OcrEngine&) = delete;
  OcrEngine& operator=(const OcrEngine&) = delete;

  // The text the engine reads in the image, as UTF-8, untrimmed. Throws std::runtime_error
  // when the pixels can't be handed to the engine or the engine fails on them.
  std::string read(const Pixels& pixels);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qm
