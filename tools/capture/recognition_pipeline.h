#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// Reads the text of a list of images on worker threads, ahead of the caller, and hands the
// results back strictly in the list's order. Each worker starts one OCR engine and reads
// one image at a time; workers stay at most a bounded number of images ahead of the caller.
class RecognitionPipeline {
 public:
  // Starts min(workerCount, paths.size()) workers, at least one when there are paths.
  RecognitionPipeline(std::vector<std::string> paths, unsigned workerCount);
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
  struct Result {
    bool ready = false;
    std::string text;
    std::exception_ptr failure;
  };

  void work();
  void stop();

  const std::vector<std::string> paths_;
  std::vector<Result> results_;
  std::size_t lookAhead_ = 0;
  std::size_t nextToRead_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable readable_;
  std::condition_variable resultReady_;
  std::vector<std::jthread> workers_;
};

}  // namespace qm
