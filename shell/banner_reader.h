#pragma once

#include <future>
#include <optional>
#include <string>

#include "platform/imaging/image.h"
#include "platform/os/child_process.h"

namespace qm {

// The banner image's size: the window's width, and a fixed height.
inline constexpr int kBannerWidth = 700;
inline constexpr int kBannerHeight = 111;

// The first byte of the banner reader's answer: the RGB bytes of the scaled image follow, or why
// the image can't be read.
inline constexpr char kBannerRead = 'P';
inline constexpr char kBannerRefused = 'E';

// The file beside the shipped banner NAME, NAME + kScaledSuffix, that the build writes: the
// reader's answer for the shipped banner, followed by the banner's own bytes.
inline constexpr const char* kScaledSuffix = ".scaled";

// Reads the banner, scaled to kBannerWidth x kBannerHeight with a Lanczos filter. The image
// library and the hundred-odd libraries it brings take most of the window's start-up to load, so
// the program loads none of them: a banner with the very bytes of the one it ships is taken
// scaled as the build scaled it with the same library, and any other is read by a program of
// its own, quillmore-read-banner in the programs' own library folder (banner_reader_main.cpp),
// on another processor while this one starts the toolkit and builds the window. Even the
// comparison with the shipped banner (two files read, about a millisecond) is made on a thread
// of its own, beside the toolkit's start.
class BannerReader {
 public:
  // Starts reading the file the program ships as name (shipped_file.h). A reader that can't be
  // started is told by pixels().
  explicit BannerReader(const std::string& name);
  BannerReader(const BannerReader&) = delete;
  BannerReader& operator=(const BannerReader&) = delete;

  // Waits for the scaled image, kBannerWidth x kBannerHeight 8-bit RGB. Throws
  // std::runtime_error with the reason when the image can't be read ("cannot read image PATH:
  // REASON"), when the reader can't be started ("cannot start PATH: REASON") or when it ends
  // without an answer. Called once.
  Pixels pixels();

 private:
  // Takes the banner scaled by the build, or starts the reader.
  void start(const std::string& name);

  std::optional<Pixels> scaled_;
  std::optional<ChildProcess> reader_;
  std::string readerPath_;
  std::string startFailure_;
  // The start, on a thread of its own; destroyed first, so that it ends before the rest.
  std::future<void> started_;
};

}  // namespace qm
