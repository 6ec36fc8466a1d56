#include "tools/capture/image_text.h"

#include <array>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/processors.h"
#include "platform/os/replace_file.h"
#include "platform/os/replacing_file.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_writer.h"
#include "tools/capture/output_names.h"
#include "tools/capture/recognition_pipeline.h"
#include "tools/preview_host.h"
#include "tools/run_failures.h"

namespace qm {

namespace {

// Tested in this order, case-sensitively.
constexpr std::array<std::string_view, 4> kImageExtensions{".jpg", ".JPG", ".png", ".PNG"};
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

struct Entry {
  std::string name;
  // The image extension the name ends with; empty for an entry that is not an image.
  std::string_view extension;
};

// A folder is never an image, whatever its name ends with.
std::string_view imageExtensionOf(const std::string& folder, const std::string& name) {
  for (std::string_view extension : kImageExtensions) {
    if (name.ends_with(extension)) {
      return isFolder(folder + "/" + name) ? std::string_view{} : extension;
    }
  }
  return {};
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// Writes text at path in the system's default encoding with the platform's line ends. The
// file is written whole under a hidden name beside path and then put in its place, so a
// failure (a character the encoding can't hold, a full disk) leaves an older file of that
// name as it was and no new file. An older file with other text goes to the Trash first; when
// no Trash takes it, it is replaced all the same and its name and the reason are added to
// replacedForGood. Anything but a regular file at path is refused.
void writeOutput(const std::string& path, std::string_view text, std::vector<std::string>& replacedForGood) {
  std::string bytes;
  try {
    bytes = textFileBytes(text, defaultEncoding(), Unencodable::kRefuse);
  } catch (const std::runtime_error& failure) {
    throw pathFailure("cannot write", path, failure.what());
  }
  try {
    ReplacingFile out(path, ReplacingFile::Stands::kAsNewFile);
    out.write(bytes);
    out.commit([&replacedForGood](const std::string& temporary, const std::string& target) {
      const Replacement replacement = replaceFile(temporary, target);
      if (replacement.how == Replacement::How::kWithoutTrash)
        replacedForGood.push_back(target + " (" + replacement.whyNoTrash + ")");
    });
  } catch (const std::system_error& failure) {
    // Told with the name the user knows, not the temporary one.
    throw pathFailure("cannot write", path, failure.code().message());
  }
}

// The outputs of one run: the names it wrote, and the older files it replaced without the Trash.
struct Outputs {
  OutputNames written;
  std::vector<std::string> replacedForGood;
};

// What the closing box adds when some older outputs could not go to the Trash.
std::string replacedNote(const std::vector<std::string>& replacedForGood) {
  if (replacedForGood.empty()) return {};
  std::string note = "\n\nReplaced without the Trash (no Trash could take them):";
  for (std::size_t i = 0; i < replacedForGood.size() && i < RunFailures::kNamed; ++i)
    note += "\n" + replacedForGood[i];
  if (replacedForGood.size() > RunFailures::kNamed)
    note += "\nand " + std::to_string(replacedForGood.size() - RunFailures::kNamed) + " more";
  return note;
}

// Writes the output and the trace for one image's text.
void recordText(const std::string& folder, const Entry& image, std::string_view text, Outputs& outputs,
                ToolHost& host) {
  OutputNames& written = outputs.written;
  if (text.empty()) {
    writeOutput(folder + "/" + written.claim("noTextFound_", image.name, image.extension), {},
                outputs.replacedForGood);
    host.trace("no text found");
    return;
  }
  const std::string path = folder + "/" + written.claim("parsed_", image.name, image.extension);
  writeOutput(path, text, outputs.replacedForGood);
  host.trace(path);
  host.trace(text);
}

std::vector<Entry> listEntries(const std::string& folder) {
  std::vector<Entry> entries;
  for (std::string& name : listNames(folder)) {
    const std::string_view extension = imageExtensionOf(folder, name);
    entries.push_back({std::move(name), extension});
  }
  return entries;
}

std::vector<std::string> imagePaths(const std::string& folder, const std::vector<Entry>& entries) {
  std::vector<std::string> paths;
  for (const Entry& entry : entries) {
    if (!entry.extension.empty()) paths.push_back(folder + "/" + entry.name);
  }
  return paths;
}

}  // namespace

// The images are read ahead on worker threads; outputs, trace lines and refreshes happen here,
// in listing order, exactly as a one-by-one run gives them.
void tesseract(const std::string& folder, ToolHost& host) {
  host.startBar();
  RunFailures failures;
  Outputs outputs;
  // The image being read; the folder itself while it is listed.
  std::string current = folder.empty() ? "(no folder chosen)" : folder;
  std::size_t read = 0;
  std::size_t images = 0;
  try {
    const std::vector<Entry> entries = listEntries(folder);
    const std::vector<std::string> paths = imagePaths(folder, entries);
    images = paths.size();
    RecognitionPipeline pipeline(paths, usableProcessors());
    for (const Entry& entry : entries) {
      if (entry.extension.empty()) {
        host.trace(entry.name + " this is a txt file");
        continue;
      }
      current = entry.name;
      host.refreshBar();
      const std::string text = pipeline.next();
      recordText(folder, entry, trimmed(text), outputs, host);
      ++read;
    }
  } catch (const StopRequested&) {
    // The images read ahead are dropped with the pipeline; every output written is whole.
    host.stopBar();
    failures.closeStopped(
        kImageTextTitle, host,
        "Stopped: read " + std::to_string(read) + " of " + std::to_string(images) + " images in " + folder,
        replacedNote(outputs.replacedForGood));
    return;
  } catch (const std::exception& failure) {
    failures.handle(host, "didn't work", current, failure.what());
  }
  host.stopBar();
  failures.close(kImageTextTitle, host, replacedNote(outputs.replacedForGood));
}

// The output names come from the same OutputNames as the run's, claimed for both prefixes since
// the prefix depends on the text the image holds.
void previewTesseract(const std::string& folder, ToolHost& runHost) {
  PreviewHost host(runHost);
  host.startBar();
  RunFailures failures;
  std::string current = folder.empty() ? "(no folder chosen)" : folder;
  std::size_t images = 0;
  try {
    const std::vector<Entry> entries = listEntries(folder);
    OutputNames written;
    for (const Entry& entry : entries) {
      host.checkStop();
      if (entry.extension.empty()) {
        host.trace(entry.name + " this is a txt file");
        continue;
      }
      current = entry.name;
      ++images;
      const std::string parsed = folder + "/" + written.claim("parsed_", entry.name, entry.extension);
      const std::string empty = folder + "/" + written.claim("noTextFound_", entry.name, entry.extension);
      host.trace("would read " + folder + "/" + entry.name + ": " + parsed + " or " + empty);
    }
  } catch (const std::exception& failure) {
    failures.handle(host, "didn't work", current, failure.what());
  }
  host.stopBar();
  host.inform(kImageTextTitle, previewText("would read " + countOf(images, "image", "images") +
                                               " and write a text file beside each",
                                           failures.text()));
}

}  // namespace qm
