#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// What ocr.cpp needs of the platform: ocr_posix.cpp and ocr_windows.cpp define it.
namespace qm {

// The numeric locale "C" that one engine runs under. The engine parses and prints numbers with
// the C library, and misreads its data under a decimal comma.
class EngineLocale {
 public:
  // Throws std::runtime_error "cannot start the OCR engine: REASON" when it can't be made.
  EngineLocale();
  ~EngineLocale();
  EngineLocale(const EngineLocale&) = delete;
  EngineLocale& operator=(const EngineLocale&) = delete;

  // Runs body with the calling thread's numeric locale "C", and gives the thread its own locale
  // back after, also when body throws.
  void run(const std::function<void()>& body) const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// The file at path (UTF-8 text) opened for reading bytes, or nullptr when it can't be.
std::FILE* openForReading(const std::string& path);

}  // namespace qm
