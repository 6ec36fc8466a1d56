#include "tools/text/text_removal.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/os/file_writer.h"
#include "platform/os/files.h"
#include "platform/os/private_folder.h"
#include "platform/os/utf8_path.h"
#include "platform/text/byte_text.h"
#include "platform/text/line_reader.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_writer.h"
#include "platform/text/utf8.h"
#include "tools/chosen_path.h"
#include "tools/preview_host.h"
#include "tools/run_failures.h"
#include "tools/text/document_tools.h"
#include "tools/text/docx_text.h"
#include "tools/text/string_eraser.h"

namespace qm {

namespace {

// The files a run writes, all named from the chosen path without one final ".txt" (so that
// "clean" and "clean.txt" both give clean.txt, as the news article's path is made).
struct OutputNames {
  explicit OutputNames(const std::string& chosen) : base(withoutFinalTxt(chosen)) {}
  std::string base;
  std::string text() const { return base + ".txt"; }
  std::string fixedText() const { return base + "fixed.txt"; }
  std::string document() const { return base + "fixed.docx"; }
};

// The line as reading text gives it: its text and, when it had a line end, one "\n".
std::string_view asTextLine(const LineReader::Line& line, std::string& scratch) {
  if (!line.ended) return line.text;
  if (line.endIsLineFeed) return std::string_view(line.text.data(), line.text.size() + 1);
  scratch.assign(line.text);
  scratch.push_back('\n');
  return scratch;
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
void eraseInLineBytes(LineReader& in, TextWriter& out, const std::string& text, ByteLayout layout,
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
    host.checkStop();
    const std::string_view read = asTextLine(line, lineScratch);
    const std::string_view kept = eraser ? eraser->erase(read, erased) : read;
    out.writeEncoded(kept);
    host.trace(traceable(kept, layout, encoding, traceScratch));
  }
}

// Copies the lines of in to out without the occurrences of text, tracing each line, working
// on the decoded text: bytes that don't decode are left out, and what the encoding cannot hold
// is written as its escape.
void eraseInDecodedLines(LineReader& in, TextWriter& out, const std::string& text,
                         const std::string& encoding, ToolHost& host) {
  const StringEraser eraser(text);
  LineReader::Line line;
  std::string lineScratch;
  std::string erased;
  while (in.next(line)) {
    host.checkStop();
    const std::string decoded = decodeDropping(asTextLine(line, lineScratch), encoding);
    const std::string_view kept = eraser.erase(decoded, erased);
    out.write(kept);
    host.trace(kept);
  }
}

// Copies the lines of in, a document's text as written with its line breaks (breaks: what each
// stands for, see WrappedText), to out without the occurrences of text, tracing each line as
// eraseInDecodedLines does. The occurrences are found in the lines joined as they stood before the
// wrap broke them, so that one the wrap split over two lines is cut from both; every line break
// stays where the wrap put it. Where no occurrence runs over a break, each line is what
// eraseInDecodedLines makes of it.
void eraseInWrappedLines(LineReader& in, TextWriter& out, const std::string& text,
                         const std::vector<std::size_t>& breaks, const std::string& path,
                         const std::string& encoding, ToolHost& host) {
  std::string joined;
  std::vector<LineSpan> lines;
  LineReader::Line line;
  bool lastEnded = false;
  while (in.next(line)) {
    host.checkStop();
    if (lines.size() > breaks.size()) throw std::runtime_error(path + " changed while it was read");
    if (!lines.empty()) joined.append(breaks[lines.size() - 1], ' ');
    const std::size_t begin = joined.size();
    joined += decodeDropping(line.text, encoding);
    lines.push_back({begin, joined.size()});
    lastEnded = line.ended;
  }
  if (lines.empty() ? !breaks.empty() : lines.size() != breaks.size() + 1) {
    throw std::runtime_error(path + " changed while it was read");
  }
  std::size_t written = 0;
  std::string withEnd;
  StringEraser(text).eraseAcrossLines(joined, lines, [&](std::string_view kept) {
    host.checkStop();
    ++written;
    std::string_view traced = kept;
    if (written < lines.size() || lastEnded) {
      withEnd.assign(kept);
      withEnd.push_back('\n');
      traced = withEnd;
    }
    out.write(traced);
    host.trace(traced);
  });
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
std::string fileName(const std::string& path) { return utf8FromPath(pathFromUtf8(path).filename()); }

// The document branch: the document's text to B + ".txt", that text without the occurrences
// to B + "fixed.txt", then the result document; the intermediate files are
// deleted once the document is saved.
void removeFromDocument(const std::string& text, const std::string& source, const OutputNames& names,
                        FileWriter& extractedOut, const std::string& encoding, ToolHost& host,
                        RunFailures& failures) {
  const std::string extractedPath = names.text();
  const std::string fixedPath = names.fixedText();
  try {
    const WrappedText extracted = docxToWrappedText(source);
    TextWriter(extractedOut, encoding, Unencodable::kEscape).write(extracted.lines);
    extractedOut.close();
    host.trace(extracted.lines);
    host.checkStop();
    try {
      LineReader in(extractedPath);
      FileWriter fixed(fixedPath);
      TextWriter fixedText(fixed, encoding, Unencodable::kEscape);
      eraseInWrappedLines(in, fixedText, text, extracted.breaks, extractedPath, encoding, host);
      fixed.close();
      in.close();
      host.checkStop();
      documentTools().writeDocxWithParagraph(names.document(), decodedTextOf(fixedPath, encoding));
      removeFile(extractedPath);
      removeFile(fixedPath);
    } catch (const StopRequested&) {
      // Reached only once this run has made the file, closed by now.
      removeQuietly(fixedPath);
      throw;
    } catch (const std::exception& failure) {
      failures.handle(host, "didn work", fileName(source), failure.what());
    }
  } catch (const std::exception& failure) {
    failures.handle(host, "didn't work ", fileName(source), failure.what());
  }
}

// How many times needle occurs in haystack, counted from left to right without overlapping, as
// the eraser cuts them.
std::size_t occurrencesIn(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// The occurrences a run would cut from source, or 0 when source can't be read.
std::size_t occurrencesInSource(const std::string& text, const std::string& source, bool isDocument,
                                const std::string& encoding) {
  try {
    return occurrencesIn(isDocument ? unwrapped(docxToWrappedText(source)) : decodedTextOf(source, encoding),
                         text);
  } catch (const std::exception&) {
    return 0;
  }
}

// The removal, or with preview its preview: the same checks and lines, with the outputs written
// into a private folder removed at the end instead of at the chosen path, and a closing
// "Preview: ..." box.
void removeText(const std::string& text, const std::string& source, const std::string& chosen, ToolHost& host,
                bool preview) {
  if (text.empty() || source.empty() || chosen.empty()) {
    host.refuse(BoxKind::error, kTextRemovalTitle, "Missing field");
    return;
  }
  LineReader in(source);
  const bool isText = source.ends_with(".txt");
  const bool isDocument = source.ends_with(".docx");
  const OutputNames names(chosen);
  std::vector<std::string> written{names.text()};
  if (isDocument) {
    written.push_back(names.fixedText());
    written.push_back(names.document());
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
  std::optional<PrivateFolder> scratch;
  if (preview) scratch.emplace();
  const OutputNames outputs = preview ? OutputNames(scratch->path() + "/" + fileName(chosen)) : names;
  FileWriter out(outputs.text());
  TextWriter outText(out, encoding, Unencodable::kEscape);
  host.startBar();
  RunFailures failures;
  try {
    if (isText) {
      try {
        const ByteLayout layout = byteLayoutOf(encoding);
        if (layout == ByteLayout::kOther) {
          eraseInDecodedLines(in, outText, text, encoding, host);
        } else {
          eraseInLineBytes(in, outText, text, layout, encoding, host);
        }
        out.close();
      } catch (const std::exception& failure) {
        failures.handle(host, "didn't work", fileName(source), failure.what());
      }
    } else {
      removeFromDocument(text, source, outputs, out, encoding, host, failures);
    }
  } catch (const StopRequested&) {
    // Stopped between two lines or two steps: the partial output goes, so no half-written file stays.
    try {
      out.close();
    } catch (const std::exception&) {
      // The file goes anyway.
    }
    removeQuietly(outputs.text());
    host.stopBar();
    failures.closeStopped(kTextRemovalTitle, host,
                          "Stopped: no text was removed from " + source + "; nothing was written");
    return;
  }
  in.close();
  out.close();
  host.stopBar();
  if (preview) {
    const std::size_t count = occurrencesInSource(text, source, isDocument, encoding);
    host.inform(kTextRemovalTitle,
                previewText("would remove " + countOf(count, "occurrence", "occurrences") + " and write " +
                                (isDocument ? names.document() : names.text()),
                            failures.text()));
    return;
  }
  failures.close(kTextRemovalTitle, host);
}

}  // namespace

void removeFromText(const std::string& text, const std::string& source, const std::string& chosen,
                    ToolHost& host) {
  removeText(text, source, chosen, host, false);
}

void previewRemoveFromText(const std::string& text, const std::string& source, const std::string& chosen,
                           ToolHost& host) {
  PreviewHost preview(host);
  removeText(text, source, chosen, preview, true);
}

}  // namespace qm
