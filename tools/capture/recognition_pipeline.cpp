#include "tools/capture/recognition_pipeline.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/imaging/image.h"
#include "platform/imaging/ocr.h"
#include "platform/os/file_error.h"
#include "platform/os/physical_memory.h"

namespace qm {

namespace {

// Larger images are refused before they are decoded: they would take gigabytes to read.
constexpr std::int64_t kMaxImagePixels = 100'000'000;
constexpr std::uint64_t kLargestBudget = std::uint64_t{1} << 30;
// An image being read holds about four copies of its decoded pixels: the image library's, ours,
// and the engine's own picture and its grey and binary versions (measured: 4.2 bytes a pixel
// for grey images, 11.5 for colour ones).
constexpr std::uint64_t kCopiesInFlight = 4;

struct ImageCost {
  std::uint64_t memory = 0;
  std::uint64_t pixels = 0;
};

// What reading path will take, from its header: the memory, and the pixels the engine works
// through. An image that can't be read or is refused for its size is never decoded: it takes
// nothing.
ImageCost costToRead(const std::string& path) {
  ImageShape shape;
  try {
    shape = readImageShape(path);
  } catch (const std::runtime_error&) {
    return {};
  }
  const auto pixels = static_cast<std::uint64_t>(shape.width) * static_cast<std::uint64_t>(shape.height);
  if (pixels > static_cast<std::uint64_t>(kMaxImagePixels)) return {};
  return {pixels * static_cast<std::uint64_t>(shape.bands) * kCopiesInFlight, pixels};
}

std::string readText(OcrEngine& engine, const std::string& path) {
  const Pixels pixels = readImagePixels(path, kMaxImagePixels);
  try {
    return engine.read(pixels, recordedResolution(path));
  } catch (const std::runtime_error& failure) {
    throw pathFailure("cannot read the text of", path, failure.what());
  }
}

// As many workers as the fewest rounds of one image per worker need: 16 images on 15
// processors take two rounds either way, and 8 engines start faster than 15.
std::size_t workersFor(std::size_t images, unsigned processors) {
  if (images == 0) return 0;
  const std::size_t most = std::max(processors, 1u);
  const std::size_t rounds = (images + most - 1) / most;
  return (images + rounds - 1) / rounds;
}

}  // namespace

std::uint64_t defaultRecognitionBudget() {
  const std::uint64_t memory = physicalMemory();
  return memory == 0 ? kLargestBudget : std::min(kLargestBudget, memory / 4);
}

RecognitionPipeline::RecognitionPipeline(std::vector<std::string> paths, unsigned workerCount,
                                         std::uint64_t memoryBudget)
    : paths_(std::move(paths)),
      budget_(memoryBudget),
      results_(paths_.size()),
      memory_(paths_.size()),
      pixels_(paths_.size()),
      started_(paths_.size()) {
  workerCount_ = workersFor(paths_.size(), workerCount);
  lookAhead_ = 4 * workerCount_;
  try {
    for (std::size_t i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
  } catch (...) {
    stop();
    throw;
  }
  // The image library starts here while the workers start their engines, rather than after.
  // A library that can't be started is reported by the first read, which tries again.
  if (workerCount_ > 0) {
    try {
      startImageLibrary();
    } catch (const std::runtime_error&) {
    }
  }
  measure();
}

// The headers are read here, while the workers start their engines.
void RecognitionPipeline::measure() {
  std::vector<std::uint64_t> memory(paths_.size());
  std::vector<std::uint64_t> pixels(paths_.size());
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    const ImageCost cost = costToRead(paths_[i]);
    memory[i] = cost.memory;
    pixels[i] = cost.pixels;
  }
  {
    const std::lock_guard lock(mutex_);
    memory_ = std::move(memory);
    pixels_ = std::move(pixels);
    measured_ = true;
  }
  readable_.notify_all();
}

std::size_t RecognitionPipeline::pickLocked() {
  const std::size_t end = std::min(paths_.size(), taken_ + lookAhead_);
  std::size_t picked = paths_.size();
  for (std::size_t i = taken_; i < end; ++i) {
    if (!started_[i] && (picked == paths_.size() || pixels_[i] > pixels_[picked])) picked = i;
  }
  if (picked < paths_.size()) {
    started_[picked] = true;
    startOrder_.push_back(picked);
  }
  return picked;
}

RecognitionPipeline::~RecognitionPipeline() { stop(); }

void RecognitionPipeline::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  readable_.notify_all();
  admissible_.notify_all();
  workers_.clear();
}

std::string RecognitionPipeline::next() {
  std::unique_lock lock(mutex_);
  if (taken_ >= paths_.size()) throw std::logic_error("no image left to read");
  Result& slot = results_[taken_];
  resultReady_.wait(lock, [&] { return slot.ready; });
  Result result = std::move(slot);
  ++taken_;
  lock.unlock();
  readable_.notify_all();
  if (result.failure) std::rethrow_exception(result.failure);
  return std::move(result.text);
}

// Images start in the order they were picked, so a large one waits for room without later ones
// overtaking it.
bool RecognitionPipeline::admit(std::size_t ticket, std::uint64_t memory) {
  std::unique_lock lock(mutex_);
  admissible_.wait(lock, [&] {
    return stopping_ ||
           (nextToStart_ == ticket && (load_ == 0 || memory <= budget_ - std::min(load_, budget_)));
  });
  if (stopping_) return false;
  ++nextToStart_;
  load_ += memory;
  largestLoad_ = std::max(largestLoad_, load_);
  lock.unlock();
  admissible_.notify_all();
  return true;
}

void RecognitionPipeline::release(std::uint64_t memory) {
  {
    const std::lock_guard lock(mutex_);
    load_ -= memory;
  }
  admissible_.notify_all();
}

// A worker's life: start an engine, then read the next unread image while it is within the
// look-ahead and the memory budget. An engine that can't be started makes every image this
// worker takes fail.
void RecognitionPipeline::work() {
  std::unique_ptr<OcrEngine> engine;
  std::exception_ptr startFailure;
  try {
    engine = std::make_unique<OcrEngine>();
  } catch (...) {
    startFailure = std::current_exception();
  }
  for (;;) {
    std::size_t index = paths_.size();
    std::size_t ticket = 0;
    std::uint64_t memory = 0;
    {
      std::unique_lock lock(mutex_);
      readable_.wait(lock, [&] {
        if (stopping_ || tickets_ >= paths_.size()) return true;
        if (!measured_) return false;
        index = pickLocked();
        return index < paths_.size();
      });
      if (stopping_ || index >= paths_.size()) return;
      ticket = tickets_++;
      memory = memory_[index];
    }
    Result result;
    if (startFailure) {
      if (!admit(ticket, 0)) return;
      result.failure = startFailure;
      release(0);
    } else {
      if (!admit(ticket, memory)) return;
      try {
        result.text = readText(*engine, paths_[index]);
      } catch (...) {
        result.failure = std::current_exception();
      }
      release(memory);
    }
    {
      const std::lock_guard lock(mutex_);
      result.ready = true;
      results_[index] = std::move(result);
    }
    resultReady_.notify_all();
  }
}

}  // namespace qm
