#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// The memory the images being read may take at once: 1 GiB, or a quarter of the machine's
// physical memory when that is less.
std::uint64_t defaultRecognitionBudget();

// Reads the text of a list of images on worker threads, ahead of the caller, and hands the
// results back strictly in the list's order. Each worker starts one OCR engine and reads
// one image at a time; workers stay at most a bounded number of images ahead of the caller.
// Among the images within that look-ahead, the one with the most pixels (from its header)
// starts first, so that a large image read last does not keep every worker but one idle at
// the end: the engine's time grows with the pixels, not with the colour bands, which it turns
// into grey first. Images start one after another in that order, each only while the memory
// of the images being read stays within a budget; an image alone may exceed it.
class RecognitionPipeline {
 public:
  // Starts at most workerCount workers, at least one when there are paths, and no more than
  // reading the list in the fewest rounds of one image per worker needs.
  RecognitionPipeline(std::vector<std::string> paths, unsigned workerCount,
                      std::uint64_t memoryBudget = defaultRecognitionBudget());
  // Stops the workers (an image being read is finished first), joins them and drops the
  // results nobody took.
  ~RecognitionPipeline();
  RecognitionPipeline(const RecognitionPipeline&) = delete;
  RecognitionPipeline& operator=(const RecognitionPipeline&) = delete;

  // The engine's text of the next image in list order (untrimmed), waiting for it when it
  // isn't read yet. Throws what reading that image threw: the image can't be opened, the
  // engine can't be started or fails on it.
  std::string next();

 private:
  // The tests read the worker count, the largest load and the start order
  // (tests/support/recognition_pipeline_probe.h).
  friend class RecognitionPipelineProbe;

  struct Result {
    bool ready = false;
    std::string text;
    std::exception_ptr failure;
  };

  void work();
  void stop();
  // Waits until the image with start ticket ticket may start within the budget and books its
  // memory. False when the pipeline is stopping.
  bool admit(std::size_t ticket, std::uint64_t memory);
  // The unstarted image with the most pixels within the look-ahead (the first listed of equals),
  // marked started; the caller holds mutex_. The list's size when there is none.
  std::size_t pickLocked();
  // Reads each image's header for the memory and pixels it takes, then lets the workers pick.
  void measure();
  void release(std::uint64_t memory);

  const std::vector<std::string> paths_;
  const std::uint64_t budget_;
  std::vector<Result> results_;
  // What each image takes to read, from its header: memory in bytes, and pixels.
  std::vector<std::uint64_t> memory_;
  std::vector<std::uint64_t> pixels_;
  std::vector<bool> started_;
  std::vector<std::size_t> startOrder_;  // the indices of the images started so far, in that order
  bool measured_ = false;
  std::size_t tickets_ = 0;
  std::size_t workerCount_ = 0;
  std::size_t lookAhead_ = 0;
  std::size_t nextToStart_ = 0;
  std::size_t taken_ = 0;
  std::uint64_t load_ = 0;
  std::uint64_t largestLoad_ = 0;  // the most estimated memory in use at once so far
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable readable_;
  std::condition_variable admissible_;
  std::condition_variable resultReady_;
  std::vector<std::jthread> workers_;
};

}  // namespace qm
