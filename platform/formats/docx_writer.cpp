/*
 * Builds a one-paragraph WordprocessingML package and puts it at its destination in two steps.
 * documentXml turns the text into the main XML part, with fillRun splitting it into text, break
 * and tab elements, and writeArchive zips that part with five fixed ones under a temporary name.
 * Only then does writeDocxWithParagraph move the archive to the real path. Failures raised through
 * fail carry the destination path, so the reports name that instead of the temporary file.
 */
#include "platform/formats/docx_writer.h"

#include <zip.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/utf8_path.h"
#include "platform/text/text_codec.h"
#include "platform/text/utf8.h"

namespace qm {

namespace {

constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The .rels files and plain .xml are typed by extension, the three parts with a type of their own
// by name. A part added to writeArchive needs an Override here if neither default describes it.
constexpr const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" )"
    R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(</Types>)";

constexpr const char* kPackageRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" )"
    R"(Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" )"
    R"(Target="docProps/core.xml"/>)"
    R"(</Relationships>)";

// Targets are resolved against the folder of the part they belong to, so styles.xml means
// word/styles.xml.
constexpr const char* kDocumentRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
    R"(Target="styles.xml"/>)"
    R"(</Relationships>)";

// Normal is marked as the default paragraph style, so documentXml can leave the paragraph without
// a style reference. Font sizes count half points: 24 is 12 pt.
constexpr const char* kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif" w:eastAsia="Liberation Serif" )"
    R"(w:cs="Liberation Serif"/><w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="en-US"/>)"
    R"(</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" )"
    R"(w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>)"
    R"(<w:qFormat/></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">)"
    R"(<w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/>)"
    R"(<w:unhideWhenUsed/></w:style>)"
    R"(</w:styles>)";

constexpr const char* kCoreProperties =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<cp:coreProperties )"
    R"(xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
    R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
    R"(<dc:creator>Quillmore</dc:creator></cp:coreProperties>)";

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw pathFailure("cannot write document", path, why);
}

// The Char ranges of XML 1.0. The gaps are the control characters below 0x20 other than the three
// listed, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
bool allowedInXml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Fills run with the text: w:t pieces, w:br for each line end and w:tab for each tab.
void fillRun(pugi::xml_node run, std::string_view text) {
  std::string piece;
  // Ends the text gathered so far as one w:t. It has to run before a break or tab is appended, or
  // that element would land ahead of the text preceding it.
  const auto flushPiece = [&] {
    if (piece.empty()) return;
    pugi::xml_node t = run.append_child("w:t");
    // Without this, a word processor may drop spaces at the start or end of the piece.
    t.append_attribute("xml:space") = "preserve";
    t.append_child(pugi::node_pcdata).set_value(piece.c_str());
    piece.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> c = nextUtf8(text, i);
    if (!c) {
      appendUtf8(piece, 0xFFFD);
    } else if (*c == '\r' || *c == '\n') {
      // i already stands after the \r here, so a following \n is swallowed and the pair gives one
      // break: "a\r\nb" becomes a w:t, one w:br and another w:t.
      if (*c == '\r' && i < text.size() && text[i] == '\n') ++i;
      flushPiece();
      run.append_child("w:br");
    } else if (*c == '\t') {
      flushPiece();
      run.append_child("w:tab");
    } else if (!allowedInXml(*c)) {
      // A zero character also ends up here, so piece holds no NUL that would cut
      // set_value(piece.c_str()) short.
      piece += escapeOf(*c);
    } else {
      piece.append(text.substr(start, i - start));
    }
  }
  flushPiece();
}

std::string documentXml(std::string_view text) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  declaration.append_attribute("standalone") = "yes";
  pugi::xml_node document = doc.append_child("w:document");
  document.append_attribute("xmlns:w") = kWordNamespace;
  pugi::xml_node body = document.append_child("w:body");
  pugi::xml_node paragraph = body.append_child("w:p");
  if (!text.empty()) fillRun(paragraph.append_child("w:r"), text);
  // The section properties must be the last child of w:body. Lengths are in twentieths of a point:
  // 11906 by 16838 is 210 by 297 mm, and a margin of 1440 is one inch.
  pugi::xml_node section = body.append_child("w:sectPr");
  pugi::xml_node size = section.append_child("w:pgSz");
  size.append_attribute("w:w") = "11906";
  size.append_attribute("w:h") = "16838";
  pugi::xml_node margins = section.append_child("w:pgMar");
  for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"}) margins.append_attribute(side) = "1440";
  for (const char* edge : {"w:header", "w:footer"}) margins.append_attribute(edge) = "708";
  margins.append_attribute("w:gutter") = "0";

  struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override {
      out.append(static_cast<const char*>(data), size);
    }
  } writer;
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.out;
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// libzip writes an archive to "NAME.XXXXXX" beside it and renames that to NAME on closing.
constexpr std::size_t kLibzipTemporaryTail = 7;

// Writes the parts into a new archive at path (which must not exist) and closes it.
void writeArchive(const std::string& path, const std::string& reportedPath, const std::string& document) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(
      zip_open(libraryPath(path).c_str(), ZIP_CREATE | ZIP_EXCL, &code));
  if (!archive) {
    // There is no archive to ask for the message, so it is built from the code. The text belongs
    // to the zip_error_t and is copied before zip_error_fini frees it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    fail(reportedPath, why);
  }
  const std::array<std::pair<const char*, std::string_view>, 6> parts{{
      {"[Content_Types].xml", kContentTypes},
      {"_rels/.rels", kPackageRelationships},
      {"word/document.xml", document},
      {"word/_rels/document.xml.rels", kDocumentRelationships},
      {"word/styles.xml", kStyles},
      {"docProps/core.xml", kCoreProperties},
  }};
  for (const auto& [name, content] : parts) {
    // libzip keeps a pointer to the content rather than a copy, and the 0 tells it not to free it.
    // The constants and document therefore have to outlive zip_close, which reads them.
    zip_source_t* source = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    if (source == nullptr || zip_file_add(archive.get(), name, source, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
      // to free.
      if (source != nullptr) zip_source_free(source);
      fail(reportedPath, zip_strerror(archive.get()));
    }
  }
  if (zip_close(archive.get()) != 0) fail(reportedPath, zip_strerror(archive.get()));
  // A successful zip_close has already freed the handle, so ZipCloser must not see it again. After
  // a failed one it is still open and gets discarded.
  archive.release();
}

}  // namespace

void writeDocxWithParagraph(const std::string& path, std::string_view utf8Text) {
  const std::string document = documentXml(utf8Text);
  const std::string temporary = hiddenNameBeside(path, kLibzipTemporaryTail);
  writeArchive(temporary, path, document);
  try {
    moveEntry(temporary, path);
  } catch (const std::filesystem::filesystem_error& failure) {
    removeQuietly(temporary);
    fail(path, failure.code().message());
  }
}

}  // namespace qm
