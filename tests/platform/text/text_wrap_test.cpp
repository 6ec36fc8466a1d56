/*
 * Checks wrapText, which fills lines up to a width counted in code points, 70 in the cases that
 * give none. Written-out examples fix the rules for chunks, tabs and white space, and
 * wrapTextKeepingBreaks is checked to give the same lines with enough information to undo the
 * wrap. The differential tests then compare wrapText with Python's textwrap: randomTexts or the
 * script itself makes the inputs, runReference passes them through files separated by NULs, and
 * expectSameAsReference compares the results case by case. Those tests are skipped where python3
 * is not installed.
 */
#include "platform/text/text_wrap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/repeated.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

// The name becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there, without spaces.
struct WrapCase {
  std::string name;
  std::string input;
  std::string expected;
};

class WrapExamples : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapExamples, GiveTheExpectedLines) { EXPECT_EQ(wrapText(GetParam().input), GetParam().expected); }

std::vector<WrapCase> wrapExamples() {
  const std::string nine = "abcdefghi";
  std::string hundredWords;
  std::string hundredWordsWrapped;
  for (int i = 0; i < 100; ++i) {
    hundredWords += (i ? " " : "") + nine;
    // Seven words with six spaces take 7 * 9 + 6 = 69 columns, and an eighth would need 79, so a
    // line feed comes before words 7, 14, 21 and so on.
    hundredWordsWrapped += (i == 0 ? "" : i % 7 == 0 ? "\n" : " ") + nine;
  }
  const std::string x150 = times("x", 150);
  // The x runs bring a line close to column 70 so that one rule decides. After 64 of them, "
  // well-" ends exactly at 70 and the word splits, while "e-mail" would reach 71 and moves down
  // whole. After 67, " 3-" would fit, yet digits keep their hyphen. A long word fills what is
  // left: "hello " leaves 64 columns, then come 70 and the last 16. Tab stops are 8 apart and
  // count from the last line end, though that line end itself becomes a space: after "\nab" a tab
  // gives six spaces.
  return {
      {"JoinedParagraphs", "First line.Second line.", "First line.Second line."},
      {"HundredNineLetterWords", hundredWords, hundredWordsWrapped},
      {"LongWordAlone", x150, times("x", 70) + "\n" + times("x", 70) + "\n" + times("x", 10)},
      {"LongWordAfterAWord", "hello " + x150,
       "hello " + times("x", 64) + "\n" + times("x", 70) + "\n" + times("x", 16)},
      {"TabCountsFromTheLastLineFeed", times("x", 12) + "\nab\tcd", times("x", 12) + " ab      cd"},
      {"TabCountsFromACarriageReturn", "abc\rd\te", "abc d       e"},
      {"TabCountsFromTheStart", "a\tb\tc", "a       b       c"},
      {"HyphenBetweenLettersSplits", times("x", 64) + " well-known", times("x", 64) + " well-\nknown"},
      {"ShortHyphenatedWordStaysWhole", times("x", 64) + " e-mail", times("x", 64) + "\ne-mail"},
      {"DigitsAroundAHyphenStayWhole", times("x", 67) + " 3-4", times("x", 67) + "\n3-4"},
      {"DashIsAChunkOfItsOwn", times("x", 62) + " word--word", times("x", 62) + " word--\nword"},
      {"NoBreakSpaceIsPartOfTheWord", times("x", 68) + " a\u00a0b", times("x", 68) + "\na\u00a0b"},
      {"OtherWhiteSpaceBecomesSpaces", "a \n\v\f\r\n b", "a       b"},
      {"LeadingSpacesStay", "   hello world", "   hello world"},
      {"SpacesOnlyGiveNothing", "  \n\t  ", ""},
      {"EmptyGivesNothing", "", ""},
      {"LineEdgesLoseTheirSpaces", times("x", 69) + "   y", times("x", 69) + "\ny"},
      {"FullLineEndingInASpaceBeforeALongWord", times("x", 69) + " " + times("y", 80),
       times("x", 69) + "\n" + times("y", 70) + "\n" + times("y", 10)},
      {"WidthCountsCodePoints", times("\u00e9", 70) + " \u4e2d", times("\u00e9", 70) + "\n\u4e2d"},
      {"IllFormedBytesBecomeReplacementCharacters",
       "a\xff"
       "b",
       "a\ufffd"
       "b"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapExamples, testing::ValuesIn(wrapExamples()),
                         [](const testing::TestParamInfo<WrapCase>& row) { return row.param.name; });

// breaks has one number for each line break in the result, the count of spaces dropped there.
// unwrapped is the input after tabs and other white space became spaces, less what was dropped at
// either end.
struct BreakCase {
  std::string name;
  std::string input;
  std::vector<std::size_t> breaks;
  std::string unwrapped;
};

// Each line break stands for the spaces the wrap dropped there, or for nothing where it cut a
// word; turned back, the lines give the text they were filled from, from the first line's
// start to the last line's end.
TEST(WrapTextKeepingBreaks, EachBreakStandsForWhatTheWrapDropped) {
  const std::string x64 = times("x", 64);
  // In the tab row, the tab at column 66 runs to 72, six spaces, and the line feed adds one, so
  // the break stands for 7. In the row that starts with 82 spaces, the first 70 would fill a line
  // that comes out empty, so they vanish without a break and 12 stay before "a b". A run of 200
  // spaces between two letters is one break, not several, though it is wider than two lines.
  const std::vector<BreakCase> cases = {
      {"a space", times("x", 69) + " y", {1}, times("x", 69) + " y"},
      {"several spaces", times("x", 69) + "   y", {3}, times("x", 69) + "   y"},
      {"after a hyphen inside a word", x64 + " well-known", {0}, x64 + " well-known"},
      {"beside a run of hyphens", times("x", 62) + " word--word", {0}, times("x", 62) + " word--word"},
      {"inside a long word", times("y", 150), {0, 0}, times("y", 150)},
      {"a space and a long word", "hello " + times("y", 150), {0, 0}, "hello " + times("y", 150)},
      {"spaces alone beyond a line", "a" + times(" ", 200) + "b", {200}, "a" + times(" ", 200) + "b"},
      {"tabs expanded, white space made spaces",
       times("x", 66) + "\t\nab",
       {7},
       times("x", 66) + times(" ", 7) + "ab"},
      {"spaces that fill no line at the start dropped, and after the last line",
       times(" ", 82) + "a b  ",
       {},
       times(" ", 12) + "a b"},
      {"leading spaces on the first line kept", "   hello world", {}, "   hello world"},
      {"no lines", " \n ", {}, ""},
  };
  for (const BreakCase& row : cases) {
    SCOPED_TRACE(row.name);
    const WrappedText wrapped = wrapTextKeepingBreaks(row.input);
    EXPECT_EQ(wrapped.lines, wrapText(row.input));
    EXPECT_EQ(wrapped.breaks, row.breaks);
    // The round trip works from the lines and the counts alone, so a wrong count or a misplaced
    // one shows here even if the lines are right.
    EXPECT_EQ(unwrapped(wrapped), row.unwrapped);
  }
}

TEST(WrapText, NarrowWidthIsHonoured) {
  // "two" and its space fill the width of 4, so "three" starts on a new line and, being longer
  // than the width, is cut into "thre" and "e".
  EXPECT_EQ(wrapText("one two three", 4), "one\ntwo\nthre\ne");
  EXPECT_THROW(wrapText("x", 0), std::invalid_argument);
}

// Python's textwrap implements the same rules, with three differences that this script
// removes: a chunk longer than the width is cut exactly at the width (textwrap prefers the
// last hyphen), no empty piece is put on a full line (which would keep its trailing space),
// and only the space counts as white space at a line's edges (textwrap's str.strip() would
// drop a chunk of no-break spaces). Cases holding a character that Python's Unicode tables
// do not know yet come back as "\x01" and are skipped.
constexpr const char* kWrapReference = R"PY(
import sys, textwrap, unicodedata

class Chunk(str):
    def strip(self, chars=None):
        return str.strip(self, ' ' if chars is None else chars)

class Wrapper(textwrap.TextWrapper):
    def _split(self, text):
        return [Chunk(c) for c in super()._split(text)]

    def _handle_long_word(self, reversed_chunks, cur_line, cur_len, width):
        space_left = width - cur_len
        chunk = reversed_chunks[-1]
        if space_left > 0:
            cur_line.append(Chunk(chunk[:space_left]))
            reversed_chunks[-1] = Chunk(chunk[space_left:])

def probes():
    points = [c for c in list(range(0xA0, 0xD800)) + list(range(0xE000, 0x32400))
              + list(range(0xE0000, 0xE0200)) + list(range(0xF0000, 0xF0100))
              if unicodedata.category(chr(c)) != 'Cn']
    cases = []
    for start in range(0, len(points), 40):
        case = ''
        for c in map(chr, points[start:start + 40]):
            case += ' ab-' + c + 'd x.--' + c + ' ' + c + '-cd-ef ' + c + c + '--x ' + c + "'--" + c
        cases.append(case)
    return cases

width, inpath, outpath = int(sys.argv[1]), sys.argv[2], sys.argv[3]
if len(sys.argv) > 4:
    cases = probes()
    open(inpath, 'wb').write('\0'.join(cases).encode('utf-8'))
else:
    cases = open(inpath, 'rb').read().decode('utf-8').split('\0')
wrapper = Wrapper(width=width)
out = ['\x01' if any(unicodedata.category(ch) == 'Cn' for ch in case) else wrapper.fill(case)
       for case in cases]
open(outpath, 'wb').write('\0'.join(out).encode('utf-8'))
)PY";

// Starts with one empty piece, so n NULs give n + 1 pieces and empty input gives one empty piece,
// just as Python's split does. That keeps empty cases in their place.
std::vector<std::string> splitAtNul(const std::string& bytes) {
  std::vector<std::string> pieces(1);
  for (char c : bytes) {
    if (c == '\0')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

// Undoes splitAtNul as long as no piece holds a NUL itself. The separator is built as a string of
// length 1 because the literal "\0" would convert to an empty string.
std::string joinWithNul(const std::vector<std::string>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? std::string(1, '\0') : "") + pieces[i];
  return out;
}

// Runs the reference once over every case. With no cases given, the script makes its own
// (one probe of the chunk rules for every character it knows) and they are returned too.
struct ReferenceRun {
  // inputs[i] and outputs[i] belong to the same case.
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

ReferenceRun runReference(std::vector<std::string> inputs, std::size_t width) {
  TempDir dir;
  writeFile(dir.path() / "reference.py", kWrapReference);
  // An empty list asks for the script's own cases. The extra argument "probe" makes it write them
  // to in.bin, where otherwise it reads the cases written here.
  const bool probe = inputs.empty();
  if (!probe) writeFile(dir.path() / "in.bin", joinWithNul(inputs));
  const std::string command = "python3 " + (dir / "reference.py") + " " + std::to_string(width) + " " +
                              (dir / "in.bin") + " " + (dir / "out.bin") + (probe ? " probe" : "");
  if (std::system(command.c_str()) != 0) throw std::runtime_error("reference failed: " + command);
  // The script has just written its cases, so they are read back to be wrapped here too.
  if (probe) inputs = splitAtNul(readFile(dir.path() / "in.bin"));
  return {inputs, splitAtNul(readFile(dir.path() / "out.bin"))};
}

void expectSameAsReference(const ReferenceRun& run, std::size_t width) {
  // The loop uses one index for both lists, so unequal lengths must stop the comparison before it
  // starts.
  ASSERT_EQ(run.inputs.size(), run.outputs.size());
  std::size_t compared = 0;
  int shown = 0;
  for (std::size_t i = 0; i < run.inputs.size(); ++i) {
    if (run.outputs[i] == "\x01") continue;
    ++compared;
    const std::string ours = wrapText(run.inputs[i], width);
    // The counter rises only for cases that differ, because the texts are compared first. At most
    // five are printed, which is enough to fail the test without flooding its output.
    if (ours != run.outputs[i] && shown++ < 5) {
      ADD_FAILURE() << "case " << i << " differs\ninput:     [" << run.inputs[i] << "]\nours:      [" << ours
                    << "]\nreference: [" << run.outputs[i] << "]";
    }
  }
  // Skipped cases prove nothing, so more than half must really have been compared.
  EXPECT_GT(compared, run.inputs.size() / 2);
}

std::vector<std::string> randomTexts(unsigned seed, int count) {
  // Entries that appear twice, "-" and a single space, are drawn twice as often. None holds a NUL,
  // which would upset the separation of cases in in.bin.
  const std::vector<std::string> pieces = {
      "a",      "b",      "Z",      "word",   "xy",     "0",      "7",          "_",
      "-",      "--",     "---",    "-",      " ",      " ",      "  ",         "\t",
      "\n",     "\r\n",   "\r",     "\v",     "\f",     "!",      "\"",         "'",
      "&",      ".",      ",",      "?",      ";",      "(",      "\u00e9",     "\u00df",
      "\u0436", "\u4e2d", "\u0301", "\u00a0", "\u2003", "\x1c",   "\U0001F600", "\u00b2",
      "\u0663", "\u216b", "\uff3f", "\u203f", "\u00ad", "\u2010", "\u2014",     "\U00010400",
  };
  // The seed fixes the generator's sequence, but the standard leaves the distributions' method to
  // the library, so another standard library may produce other texts from the same seed.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> length(0, 300);
  // Six choices lie beyond the list. The first makes a long word, the second a random character,
  // and the other four draw again from the first 12 pieces, which makes letters, digits and
  // hyphens more frequent.
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() + 5);
  std::uniform_int_distribution<int> longLength(60, 170);
  // The upper bound is 0x800 too low to make room for the surrogates, which are stepped over after
  // the draw.
  std::uniform_int_distribution<char32_t> bmp(0xA0, 0xFFFF - 0x800);
  std::vector<std::string> texts;
  for (int t = 0; t < count; ++t) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      const std::size_t choice = pick(random);
      if (choice < pieces.size()) {
        text += pieces[choice];
      } else if (choice == pieces.size()) {
        // A long word, now and then with hyphens in it.
        const int size = longLength(random);
        for (int i = 0; i < size; ++i)
          text += (random() % 13 == 0) ? '-' : static_cast<char>('a' + random() % 26);
      } else if (choice == pieces.size() + 1) {
        char32_t c = bmp(random);
        // Moves a draw from D800 to F7FF up to E000 to FFFF, so no surrogate, which UTF-8 cannot
        // encode, comes out.
        if (c >= 0xD800) c += 0x800;
        std::u32string one(1, c);
        // Encode one code point as UTF-8.
        std::string utf8;
        // Draws lie between A0 and FFFF, so two and three bytes are the only lengths needed. For
        // example, E9 gives C0 | 3 = C3 and 80 | 29 = A9, in hexadecimal.
        if (c < 0x800) {
          utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
          utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (c & 0x3F))};
        }
        text += utf8;
      } else {
        text += pieces[random() % 12];
      }
    }
    texts.push_back(text);
  }
  return texts;
}

// One run of the reference over count random texts. The count must be above zero, since an empty
// list would make runReference use the script's probes.
struct DifferentialBatch {
  unsigned seed;
  int count;
  std::size_t width;
};

class WrapMatchesReference : public testing::TestWithParam<DifferentialBatch> {};

TEST_P(WrapMatchesReference, OnRandomTexts) {
  if (!commandAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  const DifferentialBatch batch = GetParam();
  expectSameAsReference(runReference(randomTexts(batch.seed, batch.count), batch.width), batch.width);
}

// The widths go from the usual 70 down to 1, where each line has room for a single code point and
// every longer chunk is cut.
INSTANTIATE_TEST_SUITE_P(Batches, WrapMatchesReference,
                         testing::Values(DifferentialBatch{20261220, 3000, 70}, DifferentialBatch{7, 1500, 9},
                                         DifferentialBatch{1234, 500, 1}));

TEST(WrapMatchesReference, OnEveryKnownCharacterInHyphenAndDashContexts) {
  if (!commandAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  // The empty list selects the probes. A width of 4 is short beside them, so the places where a
  // chunk may end show up as line breaks.
  expectSameAsReference(runReference({}, 4), 4);
}

}  // namespace
}  // namespace qm::test
