#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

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
  // The indices in the list of the images started so far, in the order they started.
  std::vector<std::size_t> startOrder() const {
    const std::lock_guard lock(pipeline_.mutex_);
    return pipeline_.startOrder_;
  }

 private:
  RecognitionPipeline& pipeline_;
};

}  // namespace qm
