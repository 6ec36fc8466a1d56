#pragma once

#include <string>

#include "tools/host.h"

// The capture tools (image text and news) need the image, OCR and HTTP libraries, which take
// most of the program's start-up to load. They are built as a module of their own that the
// programs open on first use, so the other tools start without those libraries.

namespace qm {

// The module's entry table. kCaptureToolsVersion changes whenever the table or the types it
// passes change, so a module from another build is refused instead of called.
inline constexpr int kCaptureToolsVersion = 2;

struct CaptureTools {
  int version;
  void (*tesseract)(const std::string& folder, ToolHost& host);
  void (*website)(const std::string& chosen, const std::string& address, ToolHost& host);
  void (*previewTesseract)(const std::string& folder, ToolHost& host);
};

// The capture tools, loaded on the first call. Throws std::runtime_error
// "cannot load the capture module PATH: REASON" when the module is missing or unusable.
const CaptureTools& captureTools();

}  // namespace qm

// The module's one exported symbol: its entry table (capture_module.cpp, exported there).
extern "C" const qm::CaptureTools* qm_capture_tools();
