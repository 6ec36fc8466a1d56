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

// What tesseract would do, without reading an image or writing anything: the same lines for the
// entries that are not images, for each image "would read IMAGE: PARSED or NOTEXTFOUND" (the
// outputs' paths, as the run names them), each line prefixed "[dry-run] ", and a closing
// "Preview: ..." box.
void previewTesseract(const std::string& folder, ToolHost& host);

}  // namespace qm
