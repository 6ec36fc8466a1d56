#include "platform/imaging/image.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>
#include <vips/vips8>

#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

// Decodes run side by side under a shared hold of this lock. The library keeps one error
// buffer for all threads and sends its warnings through one log handler, so after a failure the
// image is decoded again under the exclusive hold: what the library says then is about this
// image alone.
std::shared_mutex decoding;

// The warnings of the decode that holds decoding exclusively; nullptr at other times, when
// warnings go nowhere (the error stream holds our failure reports, and every failure reaches
// them as an exception). Guarded by warningsLock: the library may warn from its own threads.
std::mutex warningsLock;
std::vector<std::string>* gatheredWarnings = nullptr;

void gatherWarning(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  const std::lock_guard lock(warningsLock);
  if (gatheredWarnings == nullptr || message == nullptr) return;
  if (std::find(gatheredWarnings->begin(), gatheredWarnings->end(), message) == gatheredWarnings->end()) {
    gatheredWarnings->emplace_back(message);
  }
}

}  // namespace

// Starts the library with its operation cache off: the cache would hand back what an earlier
// read of a file gave, though the file has changed since, and would keep decoded images. Each
// image is decoded on the calling thread alone: with the library's own worker threads a decoder
// error at the end of a damaged file is sometimes lost and the image read as if whole, and the
// OCR tool already reads one image per worker.
void startImageLibrary() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (VIPS_INIT("quillmore") != 0) throw std::runtime_error("cannot start the image library");
    vips_cache_set_max(0);
    vips_concurrency_set(1);
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, gatherWarning, nullptr);
  });
}

namespace {

[[noreturn]] void throwImageError(const std::string& path, const std::string& why) {
  throw pathFailure("cannot read image", path, why);
}

// The library's messages, each ending with a line break, as one line holding each message
// once: the library may say the same thing for each loader it tried.
std::string oneLine(std::string_view messages) {
  std::vector<std::string_view> said;
  std::size_t start = 0;
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string_view::npos) end = messages.size();
    const std::string_view message = messages.substr(start, end - start);
    if (message.find_first_not_of(' ') != std::string_view::npos &&
        std::find(said.begin(), said.end(), message) == said.end()) {
      said.push_back(message);
    }
    start = end + 1;
  }
  std::string line;
  for (std::string_view message : said) {
    if (!line.empty()) line += "; ";
    line += message;
  }
  return line;
}

// Gathers the library's warnings into warnings for as long as it lives.
class WarningsGathered {
 public:
  explicit WarningsGathered(std::vector<std::string>& warnings) { gatherInto(&warnings); }
  ~WarningsGathered() { gatherInto(nullptr); }
  WarningsGathered(const WarningsGathered&) = delete;
  WarningsGathered& operator=(const WarningsGathered&) = delete;

 private:
  static void gatherInto(std::vector<std::string>* warnings) {
    const std::lock_guard lock(warningsLock);
    gatheredWarnings = warnings;
  }
};

// Runs decode; when the library fails it, runs it again with no other decode going on and
// throws the reason the library gave for this image: its error messages, else its warnings.
template <typename Decode>
std::invoke_result_t<Decode&> decodeWithItsOwnReason(const std::string& path, Decode decode) {
  startImageLibrary();
  {
    const std::shared_lock alongsideOthers(decoding);
    try {
      return decode();
    } catch (const vips::VError&) {
      // Told again below, alone.
    }
  }
  const std::unique_lock alone(decoding);
  vips_error_clear();
  std::vector<std::string> warnings;
  std::string why;
  {
    const WarningsGathered gathered(warnings);
    try {
      return decode();
    } catch (const vips::VError& failure) {
      why = oneLine(failure.what());
    }
  }
  vips_error_clear();
  if (why.empty()) {
    std::string said;
    for (const std::string& warning : warnings) said += warning + "\n";
    why = oneLine(said);
  }
  throwImageError(path, why.empty() ? "the image library can't decode it" : why);
}

// Opens path and brings it to 8-bit sRGB or grey without alpha, ready to be copied out.
vips::VImage openAsEightBit(const std::string& path, std::int64_t maxPixels) {
  // A pipe or a device would make the library wait for data that may never come.
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(pathFromUtf8(path), ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throwImageError(path, "not a regular file");
  }
  vips::VImage image =
      vips::VImage::new_from_file(libraryPath(path).c_str(), vips::VImage::option()->set("fail", true));
  if (maxPixels > 0 && static_cast<std::int64_t>(image.width()) * image.height() > maxPixels) {
    throwImageError(path, "more than " + std::to_string(maxPixels) + " pixels");
  }
  const bool grey = image.interpretation() == VIPS_INTERPRETATION_B_W ||
                    image.interpretation() == VIPS_INTERPRETATION_GREY16;
  // 16-bit samples keep their high byte, as the OCR engine's own image reader does, so its text
  // stays the text of the engine's command.
  if (image.format() == VIPS_FORMAT_USHORT && (image.interpretation() == VIPS_INTERPRETATION_GREY16 ||
                                               image.interpretation() == VIPS_INTERPRETATION_RGB16)) {
    image = (image >> 8)
                .cast(VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation",
                                                  grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
  }
  image = image.colourspace(grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
  if (image.has_alpha()) image = image.flatten(vips::VImage::option()->set("background", 255.0));
  return image.cast(VIPS_FORMAT_UCHAR);
}

Pixels copyOut(const vips::VImage& image) {
  Pixels pixels;
  pixels.width = image.width();
  pixels.height = image.height();
  pixels.bands = image.bands();
  size_t size = 0;
  void* memory = image.write_to_memory(&size);
  const auto* bytes = static_cast<const unsigned char*>(memory);
  pixels.data.assign(bytes, bytes + size);
  g_free(memory);
  return pixels;
}

}  // namespace

Pixels readScaledRgb(const std::string& path, int width, int height) {
  return decodeWithItsOwnReason(path, [&] {
    vips::VImage image = openAsEightBit(path, 0);
    if (image.bands() == 1) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    image = image.resize(static_cast<double>(width) / image.width(),
                         vips::VImage::option()
                             ->set("vscale", static_cast<double>(height) / image.height())
                             ->set("kernel", VIPS_KERNEL_LANCZOS3));
    Pixels pixels = copyOut(image);
    if (pixels.width != width || pixels.height != height) {
      throwImageError(path, "scaled to the wrong size");
    }
    return pixels;
  });
}

// The library reads only the header until pixels are asked for.
ImageShape readImageShape(const std::string& path) {
  return decodeWithItsOwnReason(path, [&] {
    const vips::VImage image = openAsEightBit(path, 0);
    return ImageShape{image.width(), image.height(), image.bands()};
  });
}

Pixels readImagePixels(const std::string& path, std::int64_t maxPixels) {
  return decodeWithItsOwnReason(path, [&] { return copyOut(openAsEightBit(path, maxPixels)); });
}

}  // namespace qm
