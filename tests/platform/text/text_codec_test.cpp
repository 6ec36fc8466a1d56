/*
 * Converts text between UTF-8 and named encodings and checks each way of treating what does not
 * fit: refusing it, dropping it, escaping it or keeping its bytes. Most cases are rows of input,
 * encoding and exact result, and failures are compared by their whole message. The escapes are
 * also compared with those Python writes for random text, which passes through files in a
 * temporary folder. That comparison is skipped where python3 is not installed.
 */
#include "platform/text/text_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

struct EscapeCase {
  char32_t character;
  std::string escape;
};

class Escapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, UseTheUnicodeNameOrTheCodePoint) {
  EXPECT_EQ(escapeOf(GetParam().character), GetParam().escape);
}

INSTANTIATE_TEST_SUITE_P(Cases, Escapes,
                         testing::Values(EscapeCase{U'\u00e9', "\\N{LATIN SMALL LETTER E WITH ACUTE}"},
                                         EscapeCase{U'\u20ac', "\\N{EURO SIGN}"},
                                         EscapeCase{U'\u00a0', "\\N{NO-BREAK SPACE}"},
                                         EscapeCase{U'\u4e2d', "\\N{CJK UNIFIED IDEOGRAPH-4E2D}"},
                                         EscapeCase{U'\uac00', "\\N{HANGUL SYLLABLE GA}"},
                                         EscapeCase{U'\U0001F600', "\\N{GRINNING FACE}"},
                                         EscapeCase{U'\u0301', "\\N{COMBINING ACUTE ACCENT}"},
                                         EscapeCase{0x00, "\\x00"}, EscapeCase{0x85, "\\x85"},
                                         EscapeCase{0xE000, "\\ue000"}, EscapeCase{0x0378, "\\u0378"},
                                         EscapeCase{0xD800, "\\ud800"}, EscapeCase{0xF0000, "\\U000f0000"},
                                         EscapeCase{0x10FFFF, "\\U0010ffff"}));

struct EncodeCase {
  std::string text;
  std::string encoding;
  std::string bytes;
};

class EncodesEscaping : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodesEscaping, WritesEscapesForWhatTheEncodingCannotHold) {
  EXPECT_EQ(encodeEscaping(GetParam().text, GetParam().encoding), GetParam().bytes);
}

// The same byte can mean different things: 0x80 is the euro sign in windows-1252 but the control
// U+0080 in ISO-8859-1, where the euro sign therefore needs an escape. Only characters the
// encoding lacks are escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodesEscaping,
    testing::Values(
        EncodeCase{
            "caf\u00e9 \u2615 \u4e2d", "US-ASCII",
            "caf\\N{LATIN SMALL LETTER E WITH ACUTE} \\N{HOT BEVERAGE} \\N{CJK UNIFIED IDEOGRAPH-4E2D}"},
        EncodeCase{"\u20ac caf\u00e9 \u2615", "windows-1252", "\x80 caf\xe9 \\N{HOT BEVERAGE}"},
        EncodeCase{"\u20ac\u00e9\u0080", "ISO-8859-1", "\\N{EURO SIGN}\xe9\x80"},
        EncodeCase{"\ue000\U000F0000x", "windows-1252", "\\ue000\\U000f0000x"},
        EncodeCase{"soft\u00adhyphen", "US-ASCII", "soft\\N{SOFT HYPHEN}hyphen"},
        EncodeCase{"plain text\n", "US-ASCII", "plain text\n"},
        EncodeCase{"\u2615 \U0001F600", "UTF-8", "\u2615 \U0001F600"}));

struct DecodeCase {
  std::string bytes;
  std::string encoding;
  std::string text;
};

class DecodesStrictly : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesStrictly, GivesUtf8) {
  EXPECT_EQ(decodeStrict(GetParam().bytes, GetParam().encoding), GetParam().text);
}

// A byte order mark is kept as the character U+FEFF, not removed.
INSTANTIATE_TEST_SUITE_P(Cases, DecodesStrictly,
                         testing::Values(DecodeCase{"\x80\xe9", "windows-1252", "\u20ac\u00e9"},
                                         DecodeCase{"\x80\xe9", "ISO-8859-1", "\u0080\u00e9"},
                                         DecodeCase{"plain", "US-ASCII", "plain"},
                                         DecodeCase{"\xef\xbb\xbf\xe2\x82\xac", "UTF-8", "\ufeff\u20ac"},
                                         DecodeCase{"", "UTF-8", ""}));

struct InvalidCase {
  std::string bytes;
  std::string encoding;
  std::string message;
};

class RefusesToDecode : public testing::TestWithParam<InvalidCase> {};

// The whole message is compared, so its wording, the byte and the offset are part of what callers
// can rely on.
TEST_P(RefusesToDecode, NamingWhatFailed) {
  try {
    decodeStrict(GetParam().bytes, GetParam().encoding);
    ADD_FAILURE() << "decoded";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), GetParam().message);
  }
}

// The offset is that of the first byte of the bad sequence. In "caf\xe9 au lait" 0xE9 would start
// a three-byte character but a space follows, so offset 3 is named. A sequence cut off by the end
// of the input has a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesToDecode,
    testing::Values(InvalidCase{"caf\xe9 au lait", "UTF-8", "cannot decode byte 0xE9 at offset 3 as UTF-8"},
                    InvalidCase{"ab\xed\xa0\x80", "UTF-8", "cannot decode byte 0xED at offset 2 as UTF-8"},
                    InvalidCase{"\xc0\xaf", "UTF-8", "cannot decode byte 0xC0 at offset 0 as UTF-8"},
                    InvalidCase{"ok\xe2\x82", "UTF-8",
                                "cannot decode truncated sequence at offset 2 as UTF-8"},
                    InvalidCase{"a\xe9", "US-ASCII", "cannot decode byte 0xE9 at offset 1 as US-ASCII"},
                    InvalidCase{"a", "no-such-encoding", "unknown encoding \"no-such-encoding\""},
                    InvalidCase{"a", "", "unknown encoding \"\""}));

TEST(Decoding, DroppingLeavesOutInvalidSequences) {
  // The literal is in two parts because a hex escape takes every hex digit after it, so "\xffb"
  // would be read as one number. The unfinished sequence at the end is dropped like the stray
  // byte.
  EXPECT_EQ(decodeDropping("a\xff"
                           "b\xe2\x82",
                           "UTF-8"),
            "ab");
  EXPECT_EQ(decodeDropping("a\xe9z", "US-ASCII"), "az");
  EXPECT_EQ(decodeDropping("\xe9", "windows-1252"), "\u00e9");
}

struct NameCase {
  const char* label;
  std::string bytes;  // a file name in encoding
  std::string encoding;
  std::string text;  // its text: bytes that are no character in encoding stay as they are
};

class NamesKeepTheirBytes : public testing::TestWithParam<NameCase> {};

// A file name decodes to its text and that text encodes to the same bytes again, whatever they
// are.
TEST_P(NamesKeepTheirBytes, BothWays) {
  EXPECT_EQ(decodeKeepingBytes(GetParam().bytes, GetParam().encoding), GetParam().text);
  EXPECT_EQ(encodeKeepingBytes(GetParam().text, GetParam().encoding), GetParam().bytes);
}

// In "\xa4\xa2z\xa4" the first two bytes are one EUC-JP character, U+3042, while the last lacks
// its second byte and stays 0xA4. A decoded name may thus not be valid UTF-8, and encoding has to
// accept it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesKeepTheirBytes,
    testing::Values(NameCase{"Latin1", "caf\xe9.txt", "ISO-8859-1", "caf\u00e9.txt"},
                    NameCase{"NoCharacterAtTheByte", "x\xa5y\xe9", "ISO-8859-3", "x\xa5y\u00e9"},
                    NameCase{"OnlyBytes", "\xa5\xa5", "ISO-8859-3", "\xa5\xa5"},
                    NameCase{"ACutMultiByteCharacter", "\xa4\xa2z\xa4", "EUC-JP", "\u3042z\xa4"},
                    NameCase{"Utf8", "caf\xc3\xa9 \xe9", "UTF-8", "caf\xc3\xa9 \xe9"},
                    NameCase{"Empty", "", "ISO-8859-1", ""}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(Encoding, NamesKeepTheUtf8OfACharacterTheEncodingCannotHold) {
  // The euro sign is written as its three UTF-8 bytes and the accented letter as one. Such a name
  // does not come back the same, since ISO-8859-1 reads those three bytes as three characters.
  EXPECT_EQ(encodeKeepingBytes("\u20ac \u00e9", "ISO-8859-1"), "\xe2\x82\xac \xe9");
  EXPECT_THROW(encodeKeepingBytes("a", "no-such-encoding"), std::runtime_error);
}

TEST(Encoding, StrictRefusesWhatTheEncodingCannotHold) {
  EXPECT_EQ(encodeStrict("caf\u00e9", "ISO-8859-1"), "caf\xe9");
  EXPECT_EQ(encodeStrict("\u20ac", "windows-1252"), "\x80");
  try {
    encodeStrict("tea \u2615", "US-ASCII");
    ADD_FAILURE() << "encoded";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), "cannot encode character U+2615 as US-ASCII");
  }
  EXPECT_THROW(encodeStrict("\U0001F600", "windows-1252"), std::runtime_error);
  // The input has to be valid UTF-8 even when the target is UTF-8 too, and escaping does not help:
  // it is for characters the target lacks, not for broken input.
  EXPECT_THROW(encodeStrict("bad \xff", "UTF-8"), std::runtime_error);
  EXPECT_THROW(encodeEscaping("bad \xff", "US-ASCII"), std::runtime_error);
}

TEST(DefaultEncoding, TheCLocaleCountsAsUtf8) {
  // With a null name setlocale only reports the locale. The text is copied because a later call
  // may overwrite it.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(defaultEncoding(), "UTF-8");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_CTYPE, previous.c_str());
}

// Python's "namereplace" error handler writes the same escapes, except that it names none
// of the Tangut ideographs and gives alias names to some private-use characters of plane 15,
// and its windows-1252 leaves undefined five bytes that ICU (as Windows) maps to C1 controls.
// Cases holding those, or characters its Unicode tables don't know, come back as "\x01".
constexpr const char* kCodecReference = R"PY(
import sys, unicodedata
encoding, inpath, outpath = sys.argv[1:4]
def differs(ch):
    c = ord(ch)
    return (unicodedata.category(ch) == 'Cn' or 0x17000 <= c <= 0x187FF or 0x18D00 <= c <= 0x18D7F
            or 0xF0000 <= c <= 0xF0FFF
            or (encoding == 'windows-1252' and c in (0x81, 0x8D, 0x8F, 0x90, 0x9D)))
out = []
for case in open(inpath, 'rb').read().decode('utf-8').split('\0'):
    out.append(b'\x01' if any(differs(ch) for ch in case) else case.encode(encoding, 'namereplace'))
open(outpath, 'wb').write(b'\0'.join(out))
)PY";

// Encodes one code point as UTF-8 by hand, so the test's input does not come from the codec under
// test. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
// Surrogates are not checked for here; the caller replaces them.
std::string utf8FromPath(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

class EscapingMatchesPython : public testing::TestWithParam<std::string> {};

TEST_P(EscapingMatchesPython, OnRandomText) {
  if (!commandAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  std::mt19937 random(42);
  // Starts at 1 because a zero byte separates the cases in the files.
  std::uniform_int_distribution<char32_t> low(1, 0x2FF);
  std::uniform_int_distribution<char32_t> bmp(0x100, 0xFFFF);
  std::uniform_int_distribution<char32_t> astral(0x10000, 0x3FFFF);
  std::vector<std::string> cases;
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
      // Each text has four characters: low, any of the basic plane, low, and one from planes 1 to
      // 3.
      char32_t c = i == 1 ? bmp(random) : i == 3 ? astral(random) : low(random);
      // Surrogates have no valid UTF-8, and a single one would make the script's decoding of the
      // whole input fail.
      if (c >= 0xD800 && c < 0xE000) c = 'x';
      text += utf8FromPath(c);
    }
    cases.push_back(text);
  }
  TempDir dir;
  std::string joined;
  // The separator goes between cases and not after the last, so splitting at zero bytes gives back
  // exactly as many.
  for (std::size_t i = 0; i < cases.size(); ++i) joined += (i ? std::string(1, '\0') : "") + cases[i];
  writeFile(dir.path() / "reference.py", kCodecReference);
  writeFile(dir.path() / "in.bin", joined);
  // The order is the one the script unpacks: encoding, input, output.
  const std::string command = "python3 " + (dir / "reference.py") + " " + GetParam() + " " +
                              (dir / "in.bin") + " " + (dir / "out.bin");
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Starts with one empty entry and adds another at each zero byte, so 1999 separators give 2000
  // entries.
  std::vector<std::string> expected(1);
  for (char c : readFile(dir.path() / "out.bin")) {
    if (c == '\0')
      expected.emplace_back();
    else
      expected.back() += c;
  }
  // Has to stop the test, because the loop below uses one index for both lists.
  ASSERT_EQ(expected.size(), cases.size());
  std::size_t compared = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The marker cannot be mistaken for a real result: a case has four characters, so its encoded
    // form is longer than one byte.
    if (expected[i] == "\x01") continue;
    ++compared;
    EXPECT_EQ(encodeEscaping(cases[i], GetParam()), expected[i]) << "case " << i;
  }
  // More than 500 of the 2000 cases must really have been compared, or the test would pass with
  // nearly everything marked as differing.
  EXPECT_GT(compared, cases.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EscapingMatchesPython,
                         testing::Values("US-ASCII", "ISO-8859-1", "windows-1252"));

}  // namespace
}  // namespace qm::test
