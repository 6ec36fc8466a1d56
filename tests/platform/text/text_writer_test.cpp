/*
 * Checks TextWriter, which encodes UTF-8 text, turns "\n" into the platform's line end and hands
 * the bytes to an output, either a callable or an object with a write method. The expected bytes
 * are written with "\n" and passed through ended, so the tests hold on every platform. What the
 * encoding can't hold is escaped or refused, as Unencodable says, and a refused piece must leave
 * the output untouched.
 */
#include "platform/text/text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_file.h"
#include "tests/support/failure_of.h"

namespace qm::test {
namespace {

// The bytes for text with "\n" as the platform's line end.
std::string ended(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += platformLineEnd();
    else
      out += c;
  }
  return out;
}

struct Piece {
  const char* label;
  std::string text;
  const char* encoding;
  Unencodable unencodable;
  std::string bytes;  // with "\n" for the platform's line end
};

class TextWriterPiece : public testing::TestWithParam<Piece> {};

TEST_P(TextWriterPiece, GivesTheOutputTheTextEncodedWithThePlatformsLineEnds) {
  std::vector<std::string> given;
  TextWriter writer([&given](std::string_view bytes) { given.emplace_back(bytes); }, GetParam().encoding,
                    GetParam().unencodable);
  writer.write(GetParam().text);
  // Comparing the whole list also checks the number of calls: one write gives the output one call,
  // and empty text still gives one, with no bytes.
  EXPECT_EQ(given, std::vector<std::string>{ended(GetParam().bytes)});
  EXPECT_EQ(textFileBytes(GetParam().text, GetParam().encoding, GetParam().unencodable), given.front());
}

// The windows-1252 literal is split after "\x93" because the C of "Caf" would be read as another
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWriterPiece,
    testing::Values(Piece{"utf8", "caf\u00e9\n\n\u2615", "UTF-8", Unencodable::kRefuse,
                          "caf\u00e9\n\n\u2615"},
                    Piece{"windows1252", "\u201cCaf\u00e9\u201d\n", "windows-1252", Unencodable::kRefuse,
                          "\x93"
                          "Caf\xe9\x94\n"},
                    Piece{"escaped", "caf\u00e9\n\u2615", "US-ASCII", Unencodable::kEscape,
                          "caf\\N{LATIN SMALL LETTER E WITH ACUTE}\n\\N{HOT BEVERAGE}"},
                    Piece{"carriageReturnKept", "a\rb", "UTF-8", Unencodable::kRefuse, "a\rb"},
                    Piece{"empty", "", "UTF-8", Unencodable::kEscape, ""}),
    [](const testing::TestParamInfo<Piece>& row) { return std::string(row.param.label); });

TEST(TextWriter, APieceThatCannotBeWrittenGivesTheOutputNothing) {
  std::string file;
  TextWriter writer([&file](std::string_view bytes) { file += bytes; }, "windows-1252", Unencodable::kRefuse);
  writer.write("Caf\u00e9\n");
  // "ok " could be encoded, but it must not go out ahead of the character that can't.
  EXPECT_NE(failureOf([&] { writer.write("ok \u6f22\n"); }).find("windows-1252"), std::string::npos);
  // The byte FF is never valid in UTF-8, so this piece fails as input, whatever the target
  // encoding.
  EXPECT_NE(failureOf([&] { writer.write("\xff\n"); }), "");
  // A failed write must leave the writer usable, with nothing of the failed pieces pending.
  writer.write("end");
  EXPECT_EQ(file, ended("Caf\xe9\nend"));
}

TEST(TextWriter, EncodedBytesGoOutAsTheyAreButForTheirLineEnds) {
  std::string file;
  TextWriter writer([&file](std::string_view bytes) { file += bytes; }, "windows-1252", Unencodable::kRefuse);
  // The bytes are neither decoded nor checked: E9 and FF pass unchanged. Only "\n" is replaced,
  // and "\r" stays.
  writer.writeEncoded("caf\xe9\n\xff\r");
  EXPECT_EQ(file, ended("caf\xe9\n\xff\r"));
}

// Anything with a write(std::string_view), as a FileWriter or a ReplacingFile.
struct Collector {
  std::string bytes;
  void write(std::string_view more) { bytes += more; }
};

TEST(TextWriter, WritesToAnObjectWithWrite) {
  Collector out;
  // The writer refers to the object and doesn't copy it, as out.bytes shows below, so the object
  // must outlive the writer.
  TextWriter writer(out, "UTF-8", Unencodable::kEscape);
  writer.write("one\n");
  writer.writeEncoded("two\n");
  EXPECT_EQ(out.bytes, ended("one\ntwo\n"));
}

}  // namespace
}  // namespace qm::test
