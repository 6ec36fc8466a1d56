#include "tools/capture/recognition_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/image.h"
#include "platform/ocr.h"

namespace qm {

namespace {

// Larger images are refused before they are decoded: they would take gigabytes to read.
constexpr std::int64_t kMaxImagePixels = 100'000'000;

std::string readText(OcrEngine& engine, const std::string& path) {
  const Pixels pixels = readImagePixels(path, kMaxImagePixels);
  try {
    return engine.read(pixels);
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error("cannot read the text of " + path + ": " + failure.what());
  }
}

}  // namespace

RecognitionPipeline::RecognitionPipeline(std::vector<std::string> paths, unsigned workerCount)
    : paths_(std::move(paths)), results_(paths_.size()) {
  const std::size_t workers = std::min<std::size_t>(std::max(workerCount, 1u), paths_.size());
  lookAhead_ = 2 * workers;
  try {
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
  } catch (...) {
    stop();
    throw;
  }
}

RecognitionPipeline::~RecognitionPipeline() { stop(); }

void RecognitionPipeline::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  readable_.notify_all();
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

// A worker's life: start an engine, then read the next unread image while it is within the
// look-ahead. An engine that can't be started makes every image this worker takes fail.
void RecognitionPipeline::work() {
  std::unique_ptr<OcrEngine> engine;
  std::exception_ptr startFailure;
  try {
    engine = std::make_unique<OcrEngine>();
  } catch (...) {
    startFailure = std::current_exception();
  }
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      readable_.wait(lock, [&] {
        return stopping_ || nextToRead_ >= paths_.size() || nextToRead_ < taken_ + lookAhead_;
      });
      if (stopping_ || nextToRead_ >= paths_.size()) return;
      index = nextToRead_++;
    }
    Result result;
    if (startFailure) {
      result.failure = startFailure;
    } else {
      try {
        result.text = readText(*engine, paths_[index]);
      } catch (...) {
        result.failure = std::current_exception();
      }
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
