#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "tools/capture/recognition_pipeline.h"

namespace qm {

// What the tests read of a RecognitionPipeline beyond its results.
class RecognitionPipelineProbe {
 public:
  explicit RecognitionPipelineProbe(RecognitionPipeline& pipeline) : pipeline_(pipeline) {}

  // How many workers were started.
  std::size_t workerCount() const { return pipeline_.workerCount_; }
  // The most estimated memory that was in use at once so far, in bytes.
  std::uint64_t largestLoad() const {
    const std::lock_guard lock(pipeline_.mutex_);
    return pipeline_.largestLoad_;
  }

 private:
  RecognitionPipeline& pipeline_;
};

}  // namespace qm
