#include "shell/banner_reader.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "platform/os/file_error.h"
#include "platform/os/file_reader.h"
#include "platform/os/private_library.h"
#include "platform/os/shipped_file.h"
#include "platform/os/work_beside.h"

namespace qm {

namespace {

constexpr std::size_t kAnswerBytes = 1 + std::size_t{kBannerWidth} * kBannerHeight * 3;

// The pixels of the reader's whole answer.
Pixels answered(const std::string& answer) {
  return Pixels{kBannerWidth, kBannerHeight, 3,
                std::vector<unsigned char>(answer.begin() + 1, answer.begin() + kAnswerBytes)};
}

// The whole of reader's file, or nothing when it isn't size bytes long.
std::optional<std::string> wholeFile(FileReader& reader, std::size_t size) {
  if (reader.size() != size) return std::nullopt;
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const std::size_t got = reader.read(bytes.data() + done, size - done);
    if (got == 0) return std::nullopt;
    done += got;
  }
  return bytes;
}

// The banner at path as the build scaled it, when path holds the very bytes of the banner the
// program ships as name; nothing otherwise, or when the build's file is not there.
std::optional<Pixels> scaledByTheBuild(const std::string& name, const std::string& path) {
  try {
    FileReader scaledFile(dataFolderFile(name + kScaledSuffix));
    if (scaledFile.size() <= kAnswerBytes) return std::nullopt;
    FileReader banner(path);
    if (banner.size() != scaledFile.size() - kAnswerBytes) return std::nullopt;
    const std::optional<std::string> scaled = wholeFile(scaledFile, scaledFile.size());
    const std::optional<std::string> bytes = wholeFile(banner, banner.size());
    if (!scaled || !bytes || (*scaled)[0] != kBannerRead ||
        scaled->compare(kAnswerBytes, std::string::npos, *bytes) != 0)
      return std::nullopt;
    return answered(*scaled);
  } catch (const std::exception&) {
    return std::nullopt;  // the reader reads it, and tells what is wrong with it
  }
}

}  // namespace

BannerReader::BannerReader(const std::string& name) {
  started_ = startBeside([this, name] { start(name); });
}

void BannerReader::start(const std::string& name) {
  try {
    const std::string path = shippedFile(name);
    scaled_ = scaledByTheBuild(name, path);
    if (scaled_) return;
    readerPath_ = privateLibraryPath(QM_PRIVATE_LIB_DIR_FROM_BIN, QM_BANNER_READER);
    reader_.emplace(readerPath_, std::vector<std::string>{readerPath_, path});
    reader_->closeInput();
  } catch (const std::exception& failure) {
    startFailure_ = failure.what();
  }
}

Pixels BannerReader::pixels() {
  if (started_.valid()) started_.get();
  if (scaled_) return std::move(*scaled_);
  if (!reader_) throw std::runtime_error(startFailure_);
  std::string answer;
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t got = reader_->read(buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
    // The whole image is the whole answer. The reader's own end, the image library's teardown,
    // is not waited for: the reader is ended here.
    if (answer.size() == kAnswerBytes && answer[0] == kBannerRead) {
      reader_.reset();
      return answered(answer);
    }
  }
  const ChildEnd end = reader_->wait();
  if (!answer.empty() && answer[0] == kBannerRefused) throw std::runtime_error(answer.substr(1));
  throw pathFailure("no banner from the banner reader", readerPath_, describe(end));
}

}  // namespace qm
