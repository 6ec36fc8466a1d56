#pragma once

#include <memory>
#include <string>

#include "platform/imaging/image.h"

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

  // The text the engine reads in the image, as UTF-8, untrimmed. resolution is the image's in
  // pixels per inch (recordedResolution), 0 when unknown: the engine then estimates one from the
  // text, as its command does. Throws std::runtime_error when the pixels can't be handed to the
  // engine or the engine fails on them.
  std::string read(const Pixels& pixels, int resolution = 0);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The resolution the engine's own command finds in an image file, in pixels per inch: the
// vertical figure of a PNG's pHYs chunk or a JPEG's JFIF density, read as the engine's image
// library reads it. 0 when the file records none, can't be read or is of another format.
int recordedResolution(const std::string& path);

}  // namespace qm
