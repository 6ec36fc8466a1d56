/*
 * Runs removeFromText on real files in temporary folders and checks three things: the files left
 * behind, their contents, and the ordered events a RecordingHost collected. Table-driven cases
 * cover text deletion, missing fields, name clashes, failures that escape as exceptions, deletions
 * across wrapped lines, and output naming. Text cases compare with results written out in their
 * rows, while the fixture-document cases work theirs out from docxToText and a plain line-by-line
 * deletion. Because a run refuses to replace files, a successful run needs a folder where its
 * output names are still free.
 */
#include "tools/text/text_removal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/formats/docx_html_strings.h"
#include "platform/text/text_codec.h"
#include "tests/support/completed_lines.h"
#include "tests/support/external_tools.h"
#include "tests/support/recording_host.h"
#include "tests/support/repeated.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"
#include "tools/text/docx_text.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// Stands alone as the whole event list of a refused run: not even "bar: start" comes before it, so
// the clash is found before the bar is shown.
const std::string kExists = "error: Remove Text: File you intend to create already exists!";

// The events of a run that went through the text branch without a failure.
std::vector<std::string> textRunEvents(const std::vector<std::string>& traces) {
  // The order matters, since callers compare the whole list: bar start, one trace per line, bar
  // stop, then the closing box. An empty source gives no traces and just the other three events.
  std::vector<std::string> events{"bar: start"};
  for (const std::string& line : traces) events.push_back("trace: " + line);
  events.push_back("bar: stop");
  events.push_back(kRemoveTextCompleted);
  return events;
}

// One row is a source text, the string to delete, the exact bytes expected in the output, and the
// trace expected for each line. The name becomes the test's label.
struct Deletion {
  std::string name;
  std::string text;
  std::string source;
  std::string result;
  std::vector<std::string> traces;  // each line as traced; the host adds one more line break
};

class TextRemovalDeletes : public testing::TestWithParam<Deletion> {};

// The source is read back as well as the output, so a run that edited the source in place would
// fail here. The tree check catches a stray intermediate file.
TEST_P(TextRemovalDeletes, LineByLineIntoChosenTxt) {
  TempDir dir;
  writeFile(dir.path() / "in.txt", GetParam().source);
  RecordingHost host;

  removeFromText(GetParam().text, dir / "in.txt", dir / "out", host);

  EXPECT_EQ(readFile(dir.path() / "out.txt"), GetParam().result);
  EXPECT_EQ(readFile(dir.path() / "in.txt"), GetParam().source);
  EXPECT_EQ(host.events(), textRunEvents(GetParam().traces));
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"in.txt", "out.txt"}));
}

// Matches don't overlap and the search goes on where the last cut was made: "aaaa" loses two pairs
// and leaves an empty line, while "aaa" keeps its last "a". A line is searched together with its
// line end, so "cat\n" joins two lines into "a b ", but "ca\nt" spans two lines and is never
// found. Line ends become "\n" before the search, which is why "a\r" matches nothing, and a last
// line without a line end gets none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRemovalDeletes,
    testing::Values(
        Deletion{"EveryCat",
                 "cat",
                 "the cat sat on the cat mat\n",
                 "the  sat on the  mat\n",
                 {"the  sat on the  mat\n"}},
        Deletion{"NoOverlapLeftToRight", "aa", "aaaa\naaa\n", "\na\n", {"\n", "a\n"}},
        Deletion{"LeadingSpaceSparesTheLineStart",
                 " cat",
                 "cat and the cat\ncat\n",
                 "cat and the\ncat\n",
                 {"cat and the\n", "cat\n"}},
        Deletion{"OccurrenceOverALineEndStays",
                 "ca\nt",
                 "the ca\nt sat\n",
                 "the ca\nt sat\n",
                 {"the ca\n", "t sat\n"}},
        Deletion{"StringEndingInALineEndTakesTheLineEnd", "cat\n", "a cat\nb cat\n", "a b ", {"a ", "b "}},
        Deletion{"LastLineWithoutALineEnd", "x", "ax\nbx", "a\nb", {"a\n", "b"}},
        Deletion{"EveryLineEndBecomesThePlatformsOwn",
                 "o",
                 "one\r\ntwo\rthree\nfour\r",
                 "ne\ntw\nthree\nfur\n",
                 {"ne\n", "tw\n", "three\n", "fur\n"}},
        Deletion{"CarriageReturnInTheStringNeverMatches", "a\r", "a\r\na\r", "a\na\n", {"a\n", "a\n"}},
        Deletion{"EmptyLinesKept", "z", "\n\nz\n", "\n\n\n", {"\n", "\n", "\n"}},
        Deletion{"EmptySource", "cat", "", "", {}},
        Deletion{
            "NonAsciiString", "\u00e9t\u00e9", "\u00e9t\u00e9 d'\u00e9t\u00e9s\n", " d's\n", {" d's\n"}}),
    [](const testing::TestParamInfo<Deletion>& row) { return row.param.name; });

// Bytes that don't decode stay in the result where they were; only the string goes. The
// trace stays valid text: those bytes are left out of it.
TEST(TextRemoval, CarriesUndecodableBytesOverUnchanged) {
  // The expected bytes hold only where the source is decoded as UTF-8; under another encoding the
  // same bytes could be ordinary characters.
  if (defaultEncoding() != "UTF-8") GTEST_SKIP() << "the default encoding here is " << defaultEncoding();
  TempDir dir;
  // The literal is split before "cat" because a hex escape takes every hex digit after it, so
  // "\xfecat" would read "ca" as part of the escape. The final \xc3 is the first byte of a
  // two-byte character whose second byte never comes.
  writeFile(dir.path() / "in.txt",
            "caf\xe9 cat cr\xe8me\n\xff\xfe"
            "cat\xc3");
  RecordingHost host;

  removeFromText("cat", dir / "in.txt", dir / "out", host);

  EXPECT_EQ(readFile(dir.path() / "out.txt"), "caf\xe9  cr\xe8me\n\xff\xfe\xc3");
  // The second line holds nothing but undecodable bytes once "cat" is gone, so its trace is empty,
  // yet it is still sent as an event.
  EXPECT_EQ(host.events(), textRunEvents({"caf  crme\n", ""}));
}

// The fields follow the order of removeFromText's arguments; an empty one stands for a field the
// user left blank.
struct MissingField {
  std::string text;
  std::string source;
  std::string chosen;
};

class TextRemovalNeedsEveryField : public testing::TestWithParam<MissingField> {};

TEST_P(TextRemovalNeedsEveryField, AndWritesNothing) {
  TempDir dir;
  writeFile(dir.path() / "in.txt", "cat\n");
  // An empty name has to stay empty: joined to the folder it would become a real path, and the run
  // would no longer see a missing field.
  const auto inDir = [&](const std::string& name) { return name.empty() ? name : dir / name; };
  RecordingHost host;
  removeFromText(GetParam().text, inDir(GetParam().source), inDir(GetParam().chosen), host);
  EXPECT_EQ(host.events(), std::vector<std::string>{"error: Remove Text: Missing field"});
  EXPECT_EQ(treeOf(dir.path()), std::vector<std::string>{"in.txt"});
}

// Each row leaves a different field empty and fills the other two, so each field is shown to be
// required by itself.
INSTANTIATE_TEST_SUITE_P(Cases, TextRemovalNeedsEveryField,
                         testing::Values(MissingField{"", "in.txt", "out"}, MissingField{"cat", "", "out"},
                                         MissingField{"cat", "in.txt", ""}));

// One row pairs a source and a chosen path with a file already standing where the run would write.
struct Clash {
  std::string name;
  std::string source;
  std::string chosen;
  std::string existing;  // relative to the folder; "" when the source itself is in the way
};

class TextRemovalRefusesToReplace : public testing::TestWithParam<Clash> {};

TEST_P(TextRemovalRefusesToReplace, AnyFileTheRunWouldWrite) {
  TempDir dir;
  const fs::path source = dir.path() / GetParam().source;
  // The bytes of a .docx source here are no real document. The clash must therefore be noticed
  // before conversion starts, or the run would report a failure in place of the one error box.
  writeFile(source, GetParam().source.ends_with(".txt") ? "the cat\n" : "not really a document");
  if (!GetParam().existing.empty()) writeFile(dir.path() / GetParam().existing, "already here");
  // Taken after the clashing file is in place, so that the comparison at the end covers it too.
  const std::vector<std::string> before = treeOf(dir.path());
  const std::string sourceBytes = readFile(source);
  RecordingHost host;

  removeFromText("cat", source.string(), dir / GetParam().chosen, host);

  EXPECT_EQ(host.events(), std::vector<std::string>{kExists});
  EXPECT_EQ(treeOf(dir.path()), before);
  EXPECT_EQ(readFile(source), sourceBytes);
  if (!GetParam().existing.empty()) {
    EXPECT_EQ(readFile(dir.path() / GetParam().existing), "already here");
  }
}

// A document run is refused for any of three names, here out.txt, outfixed.txt and outfixed.docx,
// although only the last one is left after a good run. Chosen "out.txt" loses its ending first, so
// it clashes with outfixed.docx. The report.pdf row gets the clash box and not the one about the
// file's kind, which fixes the order of those two checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRemovalRefusesToReplace,
    testing::Values(Clash{"TextChosenTxt", "in.txt", "out", "out.txt"},
                    Clash{"TextChosenEndingInTxt", "in.txt", "out.txt", "out.txt"},
                    Clash{"SourceIsChosenTxt", "notes.txt", "notes", ""},
                    Clash{"SourceIsChosen", "notes.txt", "notes.txt", ""},
                    Clash{"DocumentChosenTxt", "in.docx", "out", "out.txt"},
                    Clash{"DocumentInAFolderNamedLikeText", "in.docx", "d.txt/out", "d.txt/outfixed.docx"},
                    Clash{"DocumentChosenFixedTxt", "in.docx", "out", "outfixed.txt"},
                    Clash{"DocumentResult", "in.docx", "out", "outfixed.docx"},
                    Clash{"DocumentResultWithoutTheTxt", "in.docx", "out.txt", "outfixed.docx"},
                    Clash{"OtherKindChosenTxt", "report.pdf", "out", "out.txt"}),
    [](const testing::TestParamInfo<Clash>& row) { return row.param.name; });

// Neither .txt nor .docx: one error box, no file created, no closing box.
TEST(TextRemoval, OtherKindsOfSourceGetOneErrorAndNoFile) {
  TempDir dir;
  // "notes.TXT" shows that the ending is compared with case, and "letter.docx.bak" that only the
  // final ending counts. The rounds share one folder, which works because none of them creates
  // out.txt; if one did, the next would get the clash box.
  for (const std::string name : {"report.pdf", "notes.TXT", "letter.docx.bak"}) {
    writeFile(dir.path() / name, "the cat");
    RecordingHost host;
    removeFromText("cat", dir / name, dir / "out", host);
    EXPECT_EQ(host.events(), std::vector<std::string>{"error: Remove Text: File is not a txt file!"}) << name;
    EXPECT_FALSE(fs::exists(dir.path() / "out.txt")) << name;
  }
}

// A device or a pipe named like a text file is refused at once, never read: it may never end.
TEST(TextRemoval, SourceThatIsNotARegularFileEndsTheRunWithNothingCreated) {
  TempDir dir;
  // Reading /dev/null would simply give an empty text and a normal run, so the exception shows
  // that the file was refused for its type and not for a failed read.
  fs::create_symlink("/dev/null", dir.path() / "device.txt");
  RecordingHost host;
  EXPECT_THROW(removeFromText("cat", dir / "device.txt", dir / "out", host), std::runtime_error);
  EXPECT_TRUE(host.events().empty());
  // symlink_status looks at the name itself without following it, so even a dangling link called
  // out.txt would count as something created.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "out.txt")));
}

// Rows for failures that leave removeFromText as an exception and never reach the host as a
// report.
struct Unhandled {
  std::string name;
  std::string source;
  std::string chosen;
  std::string named;  // the path the failure must name
};

class TextRemovalEndsUnhandled : public testing::TestWithParam<Unhandled> {};

TEST_P(TextRemovalEndsUnhandled, BeforeAnythingIsShown) {
  TempDir dir;
  writeFile(dir.path() / "in.txt", "cat\n");
  const std::vector<std::string> before = treeOf(dir.path());
  RecordingHost host;
  // A try block, not EXPECT_THROW, because the message has to be inspected for the path. An
  // exception of another type isn't caught here and fails the test through the framework.
  try {
    removeFromText("cat", dir / GetParam().source, dir / GetParam().chosen, host);
    FAIL() << "no exception";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find(dir / GetParam().named), std::string::npos) << failure.what();
  }
  EXPECT_TRUE(host.events().empty());
  EXPECT_EQ(treeOf(dir.path()), before);
}

// The last row shows that a missing folder in the chosen path is not created: opening
// missing/out.txt fails, and the path named is the output's, with its ".txt" added.
INSTANTIATE_TEST_SUITE_P(Cases, TextRemovalEndsUnhandled,
                         testing::Values(Unhandled{"SourceCannotBeOpened", "gone.txt", "out", "gone.txt"},
                                         Unhandled{"DocumentCannotBeOpened", "gone.docx", "out", "gone.docx"},
                                         Unhandled{"ChosenTxtCannotBeCreated", "in.txt", "missing/out",
                                                   "missing/out.txt"}),
                         [](const testing::TestParamInfo<Unhandled>& row) { return row.param.name; });

// A read that fails halfway is handled: a failure report, "didn't work", and the failure box.
TEST(TextRemoval, ReadFailureInsideTheLoopIsReportedAndTheRunFails) {
  TempDir dir;
  // On Linux /proc/self/mem counts as a regular file and opens normally, but reading at offset 0
  // fails because nothing is mapped there. That gets the run past its opening checks and makes it
  // fail at the first read.
  fs::create_symlink("/proc/self/mem", dir.path() / "unreadable.txt");
  RecordingHost host;

  removeFromText("cat", dir / "unreadable.txt", dir / "out", host);

  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find("unreadable.txt"), std::string::npos) << host.failures()[0];
  // There is no space after "didn't work" here, unlike the trace of a document that fails to
  // convert, so the exact text tells the two guards apart.
  EXPECT_EQ(host.traces(), std::vector<std::string>{"didn't work"});
  EXPECT_EQ(host.events().front(), "bar: start");
  EXPECT_EQ(host.events().back(), "failed: Remove Text: Failed on unreadable.txt:\n" + host.failures()[0]);
  // The output was created before the first read and is not removed after the failure, so it stays
  // behind empty.
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "");
}

// The same deletion as the run's, done the obvious way on a whole text.
std::string withoutString(const std::string& text, const std::string& string) {
  // Works on one line at a time, line end included, so an occurrence over a line break is never
  // cut. With "cat", the text "a cat\nb cat" becomes "a \nb ". The string must not be empty: find
  // would match it at the same place forever.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    // The search resumes at the cut and not at the line's start, so letters brought together by a
    // cut can't form a new match with what stands before it.
    for (std::size_t at = line.find(string); at != std::string::npos; at = line.find(string, at)) {
      line.erase(at, string.size());
    }
    out += line;
    // The last piece is added before returning, whether it is a line without a line end or, after
    // a final "\n", empty.
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

std::vector<std::string> wordsOf(const std::string& text) {
  // Splitting at white space makes the comparison blind to where lines break, which is needed when
  // a text has been wrapped again.
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The events of a document run without a failure: the extracted text, then each edited line.
std::vector<std::string> documentRunEvents(const std::string& extracted, const std::string& edited) {
  // The extracted text is one single trace, line breaks and all, unlike the edited text, which is
  // traced line by line. For "ab\ncd" edited to "b\ncd" the traces are "ab\ncd", "b\n" and "cd".
  std::vector<std::string> events{"bar: start", "trace: " + extracted};
  std::size_t start = 0;
  for (std::size_t end = edited.find('\n'); end != std::string::npos; end = edited.find('\n', start)) {
    events.push_back("trace: " + edited.substr(start, end + 1 - start));
    start = end + 1;
  }
  // What follows the last line break is traced even when it is empty, so an edited text of n line
  // breaks gives n + 1 traces.
  events.push_back("trace: " + edited.substr(start));
  events.push_back("bar: stop");
  events.push_back(kRemoveTextCompleted);
  return events;
}

// A document saved by LibreOffice, long enough to wrap, with the string to delete in two
// paragraphs.
class TextRemovalDocument : public testing::Test {
 protected:
  // Works on a copy of the fixture, so the run never touches the shared file. The expected text
  // comes from docxToText, so these tests check the deletion and the rebuilt document, not the
  // extraction itself.
  void SetUp() override {
    source_ = dir_.path() / "source.docx";
    fs::copy_file(fs::path(QM_FIXTURES_DIR) / "docx" / "features_libreoffice.docx", source_);
    extracted_ = docxToText(source_.string());
    edited_ = withoutString(extracted_, kString);
    // This check and the next guard the fixture: without an occurrence or a wrapped line, the
    // tests below could pass while proving nothing. A fatal failure here keeps the test body from
    // running.
    ASSERT_NE(extracted_.find(kString), std::string::npos) << extracted_;
    ASSERT_NE(extracted_.find('\n'), std::string::npos) << "the text should wrap onto several lines";
  }

  // The leading space goes with the word, so no double space is left behind. It also means
  // edited_, worked out line by line, is right only while no occurrence in the fixture falls on a
  // wrap break.
  static constexpr const char* kString = " paragraph";
  TempDir dir_;
  fs::path source_;
  std::string extracted_;
  std::string edited_;
};

TEST_F(TextRemovalDocument, GivesTheResultDocumentAndLeavesNoIntermediateFile) {
  RecordingHost host;
  removeFromText(kString, source_.string(), dir_ / "clean", host);

  EXPECT_EQ(treeOf(dir_.path()), (std::vector<std::string>{"cleanfixed.docx", "source.docx"}));
  EXPECT_EQ(host.events(), documentRunEvents(extracted_, edited_));
  const std::string ours = docxToText(dir_ / "cleanfixed.docx");
  EXPECT_EQ(ours.find("paragraph"), std::string::npos) << ours;
  // Words are compared, not bytes, because the shortened lines may wrap differently when the
  // result is read back.
  EXPECT_EQ(wordsOf(ours), wordsOf(edited_));
  // The checks above have already run at this point; skipping only drops the second opinion of an
  // independent reader.
  if (!commandAvailable("pandoc"))
    GTEST_SKIP() << "pandoc is not installed (scripts/setup.sh --tests installs it)";
  const std::optional<std::string> theirs = pandocText(dir_.path() / "cleanfixed.docx");
  ASSERT_TRUE(theirs.has_value());
  EXPECT_EQ(wordsOf(*theirs), wordsOf(edited_));
}

// Where no occurrence runs over a line break, the document's lines lose exactly what deleting
// the string line by line takes from them.
TEST_F(TextRemovalDocument, WhereNothingRunsOverABreakEachLineLosesItsOwnOccurrences) {
  for (const std::string string : {"a", "e", " ", "paragraph", "Heading", "\u00e9"}) {
    SCOPED_TRACE(string);
    // A new folder for each string, since the cleanfixed.docx of the round before would make the
    // next run refuse. The source stays in the fixture's own folder.
    TempDir dir;
    RecordingHost host;
    removeFromText(string, source_.string(), dir / "clean", host);
    const std::string edited = withoutString(extracted_, string);
    EXPECT_EQ(host.events(), documentRunEvents(extracted_, edited));
    // The strings read from the result document carry one line end after the last line, which the
    // edited text itself doesn't have.
    EXPECT_EQ(docxHtmlStrings(dir / "cleanfixed.docx"), edited + "\n");
  }
}

// A row gives the text both before and after the deletion as it is broken into lines, so the place
// of each break can be checked.
struct AcrossBreaks {
  std::string name;
  std::string text;     // the document's one paragraph
  std::string string;   // to delete
  std::string wrapped;  // docxToText of the document, to be sure of the case
  std::string edited;   // its lines without the string
};

class TextRemovalAcrossWrapBreaks : public testing::TestWithParam<AcrossBreaks> {};

// In a document, the string is found in the text as it stood before the wrap broke it into lines
// (a break standing for the spaces the wrap dropped, or for nothing where it cut a word), and cut
// from the lines it spans; every line break stays where it was, a line emptied stays empty.
TEST_P(TextRemovalAcrossWrapBreaks, CutsAnOccurrenceTheWrapSplitFromBothLines) {
  const AcrossBreaks& row = GetParam();
  TempDir dir;
  writeDocx(dir.path() / "source.docx", paragraph(row.text));
  // Confirms that the break falls where the row needs it. If the wrapping changed, the case would
  // stop here and not go on to test a different situation.
  ASSERT_EQ(docxToText(dir / "source.docx"), row.wrapped);
  RecordingHost host;

  removeFromText(row.string, dir / "source.docx", dir / "out", host);

  EXPECT_EQ(host.events(), documentRunEvents(row.wrapped, row.edited));
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"outfixed.docx", "source.docx"}));
  EXPECT_EQ(docxHtmlStrings(dir / "outfixed.docx"), row.edited + "\n");
}

// With " well-" after it, this fills exactly 70 columns, which puts the break right after the
// hyphen.
const std::string kX64 = times("x", 64);

// Lines hold 70 columns. In the first row 66 x's and " the" fill one, so "the cat" lies on both
// sides of the break; cutting it leaves the x's with a space, then " sat". In the long word, 65
// x's and "split" fill line one, and "term" with 66 y's line two. A break for dropped spaces still
// separates words, so "xcat" is not found in "x cat", and a string of spaces that lie only in the
// break has nothing to cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRemovalAcrossWrapBreaks,
    testing::Values(AcrossBreaks{"APhraseSplitAtASpace", times("x", 66) + " the cat sat", "the cat",
                                 times("x", 66) + " the\ncat sat", times("x", 66) + " \n sat"},
                    AcrossBreaks{"AWordSplitAfterAHyphen", kX64 + " well-known fact", "well-known",
                                 kX64 + " well-\nknown fact", kX64 + " \n fact"},
                    AcrossBreaks{"AWordSplitBesideADash", times("x", 62) + " word--word end", "--word",
                                 times("x", 62) + " word--\nword end", times("x", 62) + " word\n end"},
                    AcrossBreaks{"ALongWordSplitAtTheWidth", times("x", 65) + "splitterm" + times("y", 76),
                                 "splitterm",
                                 times("x", 65) + "split\nterm" + times("y", 66) + "\n" + times("y", 10),
                                 times("x", 65) + "\n" + times("y", 66) + "\n" + times("y", 10)},
                    AcrossBreaks{"ALineTheDeletionEmptiesStaysEmpty", times("x", 70) + times("y", 70) + "zz",
                                 "x" + times("y", 70) + "z", times("x", 70) + "\n" + times("y", 70) + "\nzz",
                                 times("x", 69) + "\n\nz"},
                    AcrossBreaks{"SpacesABreakStandsForDeleteNothing", times("x", 69) + "   y", "   ",
                                 times("x", 69) + "\ny", times("x", 69) + "\ny"},
                    AcrossBreaks{"ABreakForASpaceStillPartsTwoWords", times("x", 69) + " cat", "xcat",
                                 times("x", 69) + "\ncat", times("x", 69) + "\ncat"},
                    AcrossBreaks{"OccurrencesWithinLinesAsEver", times("x", 60) + " cat the cat", "cat",
                                 times("x", 60) + " cat the\ncat", times("x", 60) + "  the\n"}),
    [](const testing::TestParamInfo<AcrossBreaks>& row) { return row.param.name; });

// The folder's contents are given before and after the run, so a row shows both what is created
// and what must survive.
struct Naming {
  std::string name;
  std::string source;  // "source.docx" (the document above) or "source.txt"
  std::string chosen;
  std::vector<std::string> made;  // before the run: a name ending in "/" is a folder, else a file
  std::vector<std::string> tree;  // after it, besides the source
};

// Taking the parameter through WithParamInterface lets the class keep the document fixture, whose
// SetUp puts source.docx in place before each row.
class TextRemovalNamesItsFiles : public testing::WithParamInterface<Naming>, public TextRemovalDocument {};

// Every file is named from the chosen path without one final ".txt", in the chosen folder; the
// chosen path itself is only a name (a file there that no name of the run is stays as it is).
TEST_P(TextRemovalNamesItsFiles, FromTheChosenPathWithoutOneFinalTxt) {
  const Naming& row = GetParam();
  // The fixture has always made source.docx by now, so a text row removes it first; otherwise it
  // would turn up in the final tree.
  if (row.source == "source.txt") {
    fs::remove(source_);
    writeFile(dir_.path() / "source.txt", "a paragraph here\n");
  }
  for (const std::string& entry : row.made) {
    if (entry.ends_with("/"))
      fs::create_directories(dir_.path() / entry);
    else
      writeFile(dir_.path() / entry, "mine");
  }
  RecordingHost host;
  removeFromText(kString, dir_ / row.source, dir_ / row.chosen, host);

  std::vector<std::string> tree = row.tree;
  tree.push_back(row.source);
  // The row's list gets the source appended at its end, so it has to be sorted again before it can
  // be compared with treeOf.
  std::sort(tree.begin(), tree.end());
  EXPECT_EQ(treeOf(dir_.path()), tree);
  EXPECT_TRUE(host.failures().empty()) << testing::PrintToString(host.failures());
  EXPECT_EQ(host.boxes(), std::vector<std::string>{kRemoveTextCompleted});
  for (const std::string& entry : row.made) {
    if (!entry.ends_with("/")) {
      // A file that was there beforehand must keep its contents as well as its name, which the
      // tree check alone would not show.
      EXPECT_EQ(readFile(dir_.path() / entry), "mine");
    }
  }
}

const std::string kDocx = "source.docx";
const std::string kTxt = "source.txt";

// Only one ending is dropped: "clean.txt.txt" becomes "clean.txt", and the text output adds ".txt"
// again. The folder "notes.txt.d" shows that a ".txt" in the middle of a path is left alone. A
// file called "out" is no clash, because the run writes out.txt or outfixed.docx and never the
// bare name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRemovalNamesItsFiles,
    testing::Values(
        Naming{"Document", kDocx, "clean", {}, {"cleanfixed.docx"}},
        Naming{"DocumentChosenEndingInTxt", kDocx, "clean.txt", {}, {"cleanfixed.docx"}},
        Naming{"DocumentInAFolderNamedLikeText",
               kDocx,
               "notes.txt.d/out",
               {"notes.txt.d/"},
               {"notes.txt.d/", "notes.txt.d/outfixed.docx"}},
        Naming{"DocumentBesideAFileAtTheChosenPath", kDocx, "out", {"out"}, {"out", "outfixed.docx"}},
        Naming{"Text", kTxt, "clean", {}, {"clean.txt"}},
        Naming{"TextChosenEndingInTxt", kTxt, "clean.txt", {}, {"clean.txt"}},
        Naming{"TextChosenWithASpace", kTxt, "clean notes.txt", {}, {"clean notes.txt"}},
        Naming{"TextChosenEndingInTxtTwice", kTxt, "clean.txt.txt", {}, {"clean.txt.txt"}},
        Naming{"TextInAFolderNamedLikeText",
               kTxt,
               "notes.txt.d/out",
               {"notes.txt.d/"},
               {"notes.txt.d/", "notes.txt.d/out.txt"}},
        Naming{"TextBesideAFileAtTheChosenPath", kTxt, "out", {"out"}, {"out", "out.txt"}}),
    [](const testing::TestParamInfo<Naming>& row) { return row.param.name; });

TEST(TextRemoval, DocumentThatCannotBeConvertedFailsInTheOuterGuard) {
  TempDir dir;
  writeFile(dir.path() / "broken.docx", "not a zip archive");
  RecordingHost host;

  removeFromText("cat", dir / "broken.docx", dir / "out", host);

  ASSERT_EQ(host.failures().size(), 1u);
  // The trailing space belongs to the expected trace of a document that fails to convert.
  EXPECT_EQ(host.traces(), std::vector<std::string>{"didn't work "});
  EXPECT_EQ(host.events().back(), "failed: Remove Text: Failed on broken.docx:\n" + host.failures()[0]);
  // out.txt is created before the conversion is tried, so it remains, empty, beside the source,
  // and no fixed file appears. A second run with the same chosen name would then be refused until
  // it is removed.
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"broken.docx", "out.txt"}));
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "");
}

}  // namespace
}  // namespace qm::test
