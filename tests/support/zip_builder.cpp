/*
 * Builds zip archives and minimal Word packages on disk through libzip. writeDocx puts the three
 * fixed parts first, moves the caller's extra entries in behind them and passes the list to
 * writeZip. There each entry is only registered with the archive; libzip reads and compresses the
 * bytes in zip_close, so the entries must stay alive and unchanged until then.
 */
#include "tests/support/zip_builder.h"

#include <zip.h>

#include <stdexcept>

namespace qm::test {
namespace {

// The switch has no default case, so a compiler can warn about an enumerator added without a
// method; the final return serves a value that matches none.
zip_int32_t methodOf(Compression compression) {
  switch (compression) {
    case Compression::Store:
      return ZIP_CM_STORE;
    case Compression::Deflate:
      return ZIP_CM_DEFLATE;
    case Compression::Bzip2:
      return ZIP_CM_BZIP2;
  }
  return ZIP_CM_DEFAULT;
}

}  // namespace

// The 1 asks whether the method can be used for compressing, not for decompressing.
bool canCompress(Compression compression) {
  return zip_compression_method_supported(methodOf(compression), 1) != 0;
}

void writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (zip == nullptr) throw std::runtime_error("cannot create " + path.string());
  for (const ZipEntry& entry : entries) {
    // The final 0 leaves the buffer with the caller: libzip borrows entry.bytes and doesn't free
    // it.
    zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
    // Success hands the source to the archive. A name already added fails here, as the flags don't
    // ask to overwrite, so an extra entry can't repeat one of writeDocx's fixed parts.
    const zip_int64_t index = source == nullptr ? -1 : zip_file_add(zip, entry.name.c_str(), source, 0);
    if (index < 0) {
      // After a failed add the source still belongs to this function; freeing a null one does
      // nothing.
      zip_source_free(source);
      zip_discard(zip);
      throw std::runtime_error("cannot add " + entry.name + " to " + path.string());
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), methodOf(entry.compression), 0);
  }
  if (zip_close(zip) != 0) {
    // A failed zip_close leaves the archive open and owning the message, so the text is copied
    // before zip_discard frees it.
    const std::string why = zip_strerror(zip);
    zip_discard(zip);
    throw std::runtime_error("cannot write " + path.string() + ": " + why);
  }
}

std::string documentXml(std::string_view bodyXml) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
         "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
         "xmlns:v=\"urn:schemas-microsoft-com:vml\"><w:body>" +
         std::string(bodyXml) + "</w:body></w:document>";
}

void writeDocx(const std::filesystem::path& path, std::string_view bodyXml, std::vector<ZipEntry> extra) {
  std::vector<ZipEntry> entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
       "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
       "ContentType=\"application/"
       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
       "Target=\"word/document.xml\"/></Relationships>"},
      {"word/document.xml", documentXml(bodyXml)},
  };
  for (ZipEntry& entry : extra) entries.push_back(std::move(entry));
  writeZip(path, entries);
}

}  // namespace qm::test
