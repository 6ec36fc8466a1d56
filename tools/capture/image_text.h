#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the image text extraction's boxes.
inline constexpr std::string_view kImageTextTitle = "Image Text Extractor";

// Runs the OCR engine over every JPEG and PNG image directly inside folder and writes, beside
// each, "parsed_<name>.txt" with the text read or an empty "noTextFound_<name>.txt". The first
// failure ends the loop. Shows its closing message in a box titled "Image Text Extractor".
void tesseract(const std::string& folder, ToolHost& host);

}  // namespace qm
