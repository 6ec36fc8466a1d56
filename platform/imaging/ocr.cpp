#include "platform/imaging/ocr.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>

#ifdef _OPENMP
#include <omp.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/imaging/ocr_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

constexpr const char* kLanguage = "eng";
// The portable layout: the engine's data beside the program, under the working directory.
constexpr const char* kPortableData = "Tesseract-OCR/tessdata";
// The engine keeps image sides in 16-bit integers.
constexpr int kLargestSide = std::numeric_limits<std::int16_t>::max();

// The engine runs its networks with OpenMP teams of its own; with one engine per worker thread
// those teams only oversubscribe the processors. Keeps every OpenMP region on the calling
// thread serial (the setting belongs to the thread).
void keepEngineOnThisThread() {
#ifdef _OPENMP
  omp_set_max_active_levels(0);
#endif
}

// The engine writes its diagnostics ("Estimating resolution as ...") to the error stream, which
// belongs to our failure reports; they go nowhere instead. The setting is shared by every engine.
void silenceEngineDiagnostics() {
  static std::once_flag silenced;
  std::call_once(silenced, [] {
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
    setMsgSeverity(L_SEVERITY_NONE);
  });
}

// An engine allocates and frees many large blocks while it starts and reads. By default the C
// library hands freed memory back to the system and maps it again later, and each such change
// to the address space stalls every other thread of the process: 15 engines started 2x slower
// on 15 threads than in 15 processes. Freed memory is kept for reuse instead; blocks of 32 MB
// and more (decoded pictures) still go back at once. The setting is the process's.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
  static std::once_flag tuned;
  std::call_once(tuned, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 16 << 20);
  });
#endif
}

using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

const char* dataPath() {
  std::error_code ignored;
  return std::filesystem::is_directory(kPortableData, ignored) ? kPortableData : nullptr;
}

void checkPixels(const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) throw std::runtime_error("the image has no pixels");
  if (pixels.width > kLargestSide || pixels.height > kLargestSide) {
    throw std::runtime_error("the image is larger than " + std::to_string(kLargestSide) +
                             " pixels on a side, more than the OCR engine takes");
  }
  if (pixels.bands != 1 && pixels.bands != 3 && pixels.bands != 4) {
    throw std::runtime_error("the image has " + std::to_string(pixels.bands) + " bands");
  }
  const auto expected = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) *
                        static_cast<std::size_t>(pixels.bands);
  if (pixels.data.size() != expected) throw std::runtime_error("the image's pixels are incomplete");
}

// The text the engine reads in the pixels; it holds no image afterwards, also when it fails.
std::string recognize(tesseract::TessBaseAPI& api, const Pixels& pixels, int resolution) {
  api.SetImage(pixels.data.data(), pixels.width, pixels.height, pixels.bands, pixels.width * pixels.bands);
  if (resolution > 0) api.SetSourceResolution(resolution);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    throw std::runtime_error("the OCR engine failed on the image");
  }
  const std::unique_ptr<char[]> text(api.GetUTF8Text());
  api.Clear();
  if (!text) throw std::runtime_error("the OCR engine gave no text for the image");
  return std::string(text.get());
}

}  // namespace

struct OcrEngine::State {
  EngineLocale locale;
  tesseract::TessBaseAPI api;
};

OcrEngine::OcrEngine() {
  keepFreedMemoryForReuse();
  silenceEngineDiagnostics();
  keepEngineOnThisThread();
  auto state = std::make_unique<State>();
  const char* data = dataPath();
  state->locale.run([&] {
    if (state->api.Init(data, kLanguage) != 0) {
      throw std::runtime_error(std::string("cannot start the OCR engine: no readable data for language \"") +
                               kLanguage + "\" in " +
                               (data != nullptr ? std::string(data) : "the engine's default location"));
    }
    // The engine's command reads a page with automatic page segmentation; the library alone
    // defaults to a single block. Use the command's default so both read alike.
    state->api.SetPageSegMode(tesseract::PSM_AUTO);
  });
  state_ = std::move(state);
}

OcrEngine::~OcrEngine() = default;

int recordedResolution(const std::string& path) {
  silenceEngineDiagnostics();
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(pathFromUtf8(path), ignored)) return 0;
  const File file(openForReading(path), &std::fclose);
  if (!file) return 0;
  l_int32 format = IFF_UNKNOWN;
  if (findFileFormatStream(file.get(), &format) != 0) return 0;
  l_int32 xres = 0;
  l_int32 yres = 0;
  if (format == IFF_PNG) {
    if (fgetPngResolution(file.get(), &xres, &yres) != 0) return 0;
  } else if (format == IFF_JFIF_JPEG) {
    if (fgetJpegResolution(file.get(), &xres, &yres) != 0) return 0;
  }
  return yres > 0 ? yres : 0;
}

std::string OcrEngine::read(const Pixels& pixels, int resolution) {
  checkPixels(pixels);
  keepEngineOnThisThread();
  std::string text;
  state_->locale.run([&] { text = recognize(state_->api, pixels, resolution); });
  return text;
}

}  // namespace qm
