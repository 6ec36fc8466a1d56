/*
 * Checks that a path names a non-empty regular file, opens it with libzip and hands out single
 * entries as strings. Each read finds an entry by name, decompresses it in steps of up to 64 KiB
 * and tests the limits after each step, so oversized data is caught while it grows. The running
 * byte total belongs to the object, so whether a read succeeds can depend on the reads before it.
 * Failures are thrown through refuseDocument, while a name that isn't found gives nullopt.
 */
#include "platform/formats/docx_package.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/formats/xml_node_count.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

struct DocxPackage::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    // The handle is still null when the constructor throws before or at zip_open, since archive_
    // is already built by then and gets destroyed.
    if (zip != nullptr) zip_discard(zip);
  }
};

namespace {

// Lets a unique_ptr close the entry on each way out of read, including the throws in its loop.
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

void refuseDocument(const std::string& path, const std::string& why) {
  throw pathFailure("cannot read", path + " as a .docx document", why);
}

DocxPackage::DocxPackage(const std::string& path, DocxLimits limits)
    : path_(path), limits_(limits), archive_(std::make_unique<Archive>()) {
  std::error_code error;
  const std::filesystem::path name = pathFromUtf8(path);
  const auto status = std::filesystem::status(name, error);
  if (error || !std::filesystem::exists(status)) refuseDocument(path, "no such file");
  if (std::filesystem::is_directory(status)) refuseDocument(path, "it is a folder");
  if (!std::filesystem::is_regular_file(status)) refuseDocument(path, "not a regular file");
  if (std::filesystem::file_size(name, error) == 0 && !error) refuseDocument(path, "the file is empty");

  int code = 0;
  archive_->zip = zip_open(libraryPath(path).c_str(), ZIP_RDONLY, &code);
  if (archive_->zip == nullptr) {
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    // The text is copied into a string before zip_error_fini, which releases what
    // zip_error_strerror returned.
    const std::string why = code == ZIP_ER_NOZIP ? "not a zip archive" : zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    refuseDocument(path, why);
  }
}

// Defaulted here, where Archive is complete; the header only declares it, and unique_ptr can't
// delete an incomplete type.
DocxPackage::~DocxPackage() = default;

std::optional<std::string> DocxPackage::read(const std::string& partName) {
  const zip_int64_t index = zip_name_locate(archive_->zip, partName.c_str(), 0);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // An entry without a known compressed size is refused too, because the ratio test below would
  // have nothing to compare with.
  if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      (stat.valid & ZIP_STAT_COMP_SIZE) == 0) {
    refuseDocument(path_, partName + ": " + zip_strerror(archive_->zip));
  }
  std::unique_ptr<zip_file_t, FileCloser> file(
      zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0));
  if (!file) refuseDocument(path_, partName + ": " + zip_strerror(archive_->zip));

  // The compressed size bounds what the decompressor may consume, so it is a sound base for
  // the ratio test; the uncompressed size in the header only sizes the first reservation.
  const std::uint64_t compressed = stat.comp_size;
  std::string bytes;
  // A claimed size beyond the limits only forgoes the reservation; the loop still judges the real
  // bytes. Dividing instead of multiplying by maxRatio avoids overflow, and needs maxRatio to be
  // non-zero.
  if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size <= limits_.maxPartBytes &&
      stat.size / limits_.maxRatio <= compressed) {
    bytes.reserve(std::min<std::uint64_t>(stat.size, 64ull << 20));
  }
  char buffer[64 * 1024];
  XmlNodeCount nodes;
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
    if (got < 0) refuseDocument(path_, partName + ": " + zip_file_strerror(file.get()));
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    nodes.add(std::string_view(buffer, static_cast<std::size_t>(got)));
    if (nodes.count() > limits_.maxXmlNodes) {
      refuseDocument(path_, partName + " holds more than " + std::to_string(limits_.maxXmlNodes) +
                                " XML nodes, more than any real document (made to exhaust memory?)");
    }
    // Counts over the life of the package, so reading the same part twice counts it twice.
    totalRead_ += static_cast<std::uint64_t>(got);
    if (bytes.size() > limits_.maxPartBytes) {
      refuseDocument(path_,
                     partName + " is larger than " + std::to_string(limits_.maxPartBytes >> 20) + " MB");
    }
    if (totalRead_ > limits_.maxTotalBytes) {
      refuseDocument(path_,
                     "its parts hold more than " + std::to_string(limits_.maxTotalBytes >> 20) + " MB");
    }
    // With the default limits, a part of 2,000 compressed bytes is refused once 2,001,000 bytes
    // are out (2001 > 2000). One of 500 bytes passes that ratio at 501,000 but is refused only
    // above the 1 MiB floor.
    if (bytes.size() > limits_.ratioFloorBytes && bytes.size() / limits_.maxRatio > compressed) {
      refuseDocument(path_, partName + " is compressed more than " + std::to_string(limits_.maxRatio) +
                                " to 1 (a zip bomb?)");
    }
  }
  return bytes;
}

}  // namespace qm
