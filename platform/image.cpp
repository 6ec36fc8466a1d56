#include "platform/image.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vips/vips8>

namespace qm {

namespace {

void discardMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

// Starts the library with its operation cache off: the cache would hand back what an earlier
// read of a file gave, though the file has changed since, and would keep decoded images. Each
// image is decoded on the calling thread alone: with the library's own worker threads a decoder
// error at the end of a damaged file is sometimes lost and the image read as if whole, and the
// OCR tool already reads one image per worker. Its warnings ("error in tile ...") go nowhere:
// the error stream holds our failure reports, and every failure reaches them as an exception.
void startImageLibrary() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (VIPS_INIT("quillmore") != 0) throw std::runtime_error("cannot start the image library");
    vips_cache_set_max(0);
    vips_concurrency_set(1);
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, discardMessage, nullptr);
  });
}

namespace {

// The library's messages end with line breaks; the report is one line. The library keeps
// gathering messages in one buffer until it is cleared: cleared here, once why holds them, so
// a later failure does not report this one's messages too.
[[noreturn]] void throwImageError(const std::string& path, std::string why) {
  vips_error_clear();
  why.erase(why.find_last_not_of(" \n") + 1);
  throw std::runtime_error("cannot read image " + path + ": " + why);
}

// Opens path and brings it to 8-bit sRGB or grey without alpha, ready to be copied out.
vips::VImage openAsEightBit(const std::string& path, std::int64_t maxPixels) {
  startImageLibrary();
  // A pipe or a device would make the library wait for data that may never come.
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throwImageError(path, "not a regular file");
  }
  vips::VImage image = vips::VImage::new_from_file(path.c_str(), vips::VImage::option()->set("fail", true));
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
  try {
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
  } catch (const vips::VError& failure) {
    throwImageError(path, failure.what());
  }
}

// The library reads only the header until pixels are asked for.
ImageShape readImageShape(const std::string& path) {
  try {
    const vips::VImage image = openAsEightBit(path, 0);
    return {image.width(), image.height(), image.bands()};
  } catch (const vips::VError& failure) {
    throwImageError(path, failure.what());
  }
}

Pixels readImagePixels(const std::string& path, std::int64_t maxPixels) {
  try {
    return copyOut(openAsEightBit(path, maxPixels));
  } catch (const vips::VError& failure) {
    throwImageError(path, failure.what());
  }
}

}  // namespace qm
