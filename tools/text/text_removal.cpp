#include "tools/text/text_removal.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/formats/docx_writer.h"
#include "platform/os/file_writer.h"
#include "platform/os/files.h"
#include "platform/os/windows_path.h"
#include "platform/text/byte_text.h"
#include "platform/text/line_reader.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_file.h"
#include "platform/text/utf8.h"
#include "tools/run_failures.h"
#include "tools/text/docx_text.h"
#include "tools/text/string_eraser.h"

namespace qm {

namespace {

// chosen + "fixed.txt" with every ".txt" in it taken out, then ".docx".
std::string resultDocumentName(const std::string& chosen) {
  const std::string fixed = chosen + "fixed.txt";
  std::string scratch;
  return std::string(StringEraser(".txt").erase(fixed, scratch)) + ".docx";
}

// The line as reading text gives it: its text and, when it had a line end, one "\n".
std::string_view asTextLine(const LineReader::Line& line, std::string& scratch) {
  if (!line.ended) return line.text;
  if (line.endIsLineFeed) return std::string_view(line.text.data(), line.text.size() + 1);
  scratch.assign(line.text);
  scratch.push_back('\n');
  return scratch;
}

// Writes text with each "\n" in it as the platform's line end.
void writeText(FileWriter& out, std::string_view text) {
  if (platformLineEnd() == "\n") {
    out.write(text);
  } else {
    out.write(platformLineEnds(text));
  }
}

// The text in encoding, or nothing when the encoding cannot hold it (it cannot occur then).
std::optional<std::string> encodedOrNothing(const std::string& text, const std::string& encoding) {
  try {
    return encodeStrict(text, encoding);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// Lines are traced as UTF-8: as they are when they already are, otherwise decoded with the
// bytes that don't decode left out.
std::string_view traceable(std::string_view line, ByteLayout layout, const std::string& encoding,
                           std::string& scratch) {
  const bool asIs = layout == ByteLayout::kUtf8 ? isValidUtf8(line) : isAscii(line);
  if (asIs) return line;
  scratch = decodeDropping(line, encoding);
  return scratch;
}

// Copies the lines of in to out without the occurrences of text, tracing each line, working
// on the bytes: bytes that don't decode are carried over unchanged.
void eraseInLineBytes(LineReader& in, FileWriter& out, const std::string& text, ByteLayout layout,
                      const std::string& encoding, ToolHost& host) {
  std::optional<StringEraser> eraser;
  if (layout == ByteLayout::kUtf8) {
    eraser.emplace(text);
  } else if (std::optional<std::string> encoded = encodedOrNothing(text, encoding)) {
    eraser.emplace(std::move(*encoded));
  }
  LineReader::Line line;
  std::string lineScratch;
  std::string erased;
  std::string traceScratch;
  while (in.next(line)) {
    const std::string_view read = asTextLine(line, lineScratch);
    const std::string_view kept = eraser ? eraser->erase(read, erased) : read;
    writeText(out, kept);
    host.trace(traceable(kept, layout, encoding, traceScratch));
  }
}

// Copies the lines of in to out without the occurrences of text, tracing each line, working
// on the decoded text: bytes that don't decode are left out, and what the encoding cannot hold
// is written as its escape.
void eraseInDecodedLines(LineReader& in, FileWriter& out, const std::string& text,
                         const std::string& encoding, ToolHost& host) {
  const StringEraser eraser(text);
  LineReader::Line line;
  std::string lineScratch;
  std::string erased;
  while (in.next(line)) {
    const std::string decoded = decodeDropping(asTextLine(line, lineScratch), encoding);
    const std::string_view kept = eraser.erase(decoded, erased);
    writeText(out, encodeEscaping(kept, encoding));
    host.trace(kept);
  }
}

// The whole text of a file, its line ends as "\n", bytes that don't decode left out.
std::string decodedTextOf(const std::string& path, const std::string& encoding) {
  LineReader in(path);
  LineReader::Line line;
  std::string scratch;
  std::string text;
  while (in.next(line)) text += decodeDropping(asTextLine(line, scratch), encoding);
  return text;
}

// The last part of path, as a failure names the source.
std::string fileName(const std::string& path) { return utf8Of(windowsPath(path).filename()); }

// The document branch: the document's text to chosen + ".txt", that text without the
// occurrences to chosen + "fixed.txt", then the result document; the intermediate files are
// deleted once the document is saved.
void removeFromDocument(const std::string& text, const std::string& source, const std::string& chosen,
                        FileWriter& extractedOut, const std::string& encoding, ToolHost& host,
                        RunFailures& failures) {
  const std::string extractedPath = chosen + ".txt";
  const std::string fixedPath = chosen + "fixed.txt";
  try {
    const std::string extracted = docxToText(source);
    writeText(extractedOut, encodeEscaping(extracted, encoding));
    extractedOut.close();
    host.trace(extracted);
    try {
      LineReader in(extractedPath);
      FileWriter fixed(fixedPath);
      eraseInDecodedLines(in, fixed, text, encoding, host);
      fixed.close();
      in.close();
      writeDocxWithParagraph(resultDocumentName(chosen), decodedTextOf(fixedPath, encoding));
      removeFile(extractedPath);
      removeFile(fixedPath);
    } catch (const std::exception& failure) {
      host.reportFailure(failure.what());
      host.trace("didn work");
      failures.add(fileName(source), failure.what());
    }
  } catch (const std::exception& failure) {
    host.reportFailure(failure.what());
    host.trace("didn't work ");
    failures.add(fileName(source), failure.what());
  }
}

}  // namespace

void removeFromText(const std::string& text, const std::string& source, const std::string& chosen,
                    ToolHost& host) {
  if (text.empty() || source.empty() || chosen.empty()) {
    host.refuse(BoxKind::error, kTextRemovalTitle, "Missing field");
    return;
  }
  LineReader in(source);
  const bool isText = source.ends_with(".txt");
  const bool isDocument = source.ends_with(".docx");
  std::vector<std::string> written{chosen, chosen + ".txt"};
  if (isDocument) {
    written.push_back(chosen + "fixed.txt");
    written.push_back(resultDocumentName(chosen));
  }
  if (std::any_of(written.begin(), written.end(),
                  [](const std::string& path) { return somethingAt(path); })) {
    host.refuse(BoxKind::error, kTextRemovalTitle, "File you intend to create already exists!");
    return;
  }
  if (!isText && !isDocument) {
    host.refuse(BoxKind::error, kTextRemovalTitle, "File is not a txt file!");
    return;
  }
  const std::string encoding = defaultEncoding();
  FileWriter out(chosen + ".txt");
  host.startBar();
  RunFailures failures;
  if (isText) {
    try {
      const ByteLayout layout = byteLayoutOf(encoding);
      if (layout == ByteLayout::kOther) {
        eraseInDecodedLines(in, out, text, encoding, host);
      } else {
        eraseInLineBytes(in, out, text, layout, encoding, host);
      }
      out.close();
    } catch (const std::exception& failure) {
      host.reportFailure(failure.what());
      host.trace("didn't work");
      failures.add(fileName(source), failure.what());
    }
  } else {
    removeFromDocument(text, source, chosen, out, encoding, host, failures);
  }
  in.close();
  out.close();
  host.stopBar();
  failures.close(kTextRemovalTitle, host);
}

}  // namespace qm
