#include "platform/text/text_file.h"

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/os/file_reader.h"
#include "platform/os/file_writer.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_writer.h"

namespace qm {

namespace {

std::string readBytes(const std::string& path) {
  FileReader file(path);
  // Read straight into the string, one byte more than the size so the end is seen at once.
  std::string bytes(file.size() + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t count = file.read(bytes.data() + got, bytes.size() - got);
    if (count == 0) break;
    got += count;
  }
  bytes.resize(got);
  return bytes;
}

// Fills bytes from the file as far as it goes; shorter only at the file's end.
void readPiece(FileReader& file, std::string& bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t count = file.read(bytes.data() + got, bytes.size() - got);
    if (count == 0) break;
    got += count;
  }
  bytes.resize(got);
}

// Creates the file or empties the regular file there, never blocking on a pipe or following
// a link. The bytes are all at hand, so they go out without a buffer of the writer's.
void writeBytes(const std::string& path, std::string_view bytes) {
  FileWriter out(path, ExistingEntry::kReplaceFile, 1);
  out.write(bytes);
  out.close();
}

// Turns "\r\n" and lone "\r" into "\n" in place.
void toUniversalLineEnds(std::string& text) {
  std::size_t out = text.find('\r');
  if (out == std::string::npos) return;
  for (std::size_t in = out; in < text.size(); ++in) {
    if (text[in] != '\r') {
      text[out++] = text[in];
      continue;
    }
    text[out++] = '\n';
    if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
  }
  text.resize(out);
}

}  // namespace

std::string readTextFile(const std::string& path, const std::string& encoding) {
  const std::string bytes = readBytes(path);
  try {
    std::string text = decodeStrict(bytes, encoding);
    toUniversalLineEnds(text);
    return text;
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  } catch (const std::length_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  }
}

void readTextFileInPieces(const std::string& path, const std::string& encoding,
                          const std::function<void(std::string_view)>& take, std::size_t pieceBytes) {
  FileReader file(path);
  const std::size_t piece = pieceBytesFor(file.size(), pieceBytes);
  std::string bytes;
  std::string text;
  bool pendingReturn = false;  // a "\r" that ended the last piece, waiting for a "\n"
  try {
    StrictDecoder decoder(encoding);
    for (;;) {
      bytes.resize(piece);
      readPiece(file, bytes);
      const bool end = bytes.empty();
      if (end)
        decoder.finish();
      else
        decoder.decode(bytes, text);
      if (pendingReturn) text.insert(0, 1, '\r');
      pendingReturn = !end && !text.empty() && text.back() == '\r';
      if (pendingReturn) text.pop_back();
      toUniversalLineEnds(text);
      if (!text.empty()) take(text);
      if (end) return;
      text.clear();
    }
  } catch (const std::filesystem::filesystem_error&) {
    throw;
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(path + ": " + failure.what());
  }
}

void writeTextFile(const std::string& path, std::string_view text, const std::string& encoding) {
  writeBytes(path, textFileBytes(text, encoding, Unencodable::kEscape));
}

}  // namespace qm
