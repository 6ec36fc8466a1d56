/*
 * Runs searchWords on small folders built for the purpose and checks what it reports, what it
 * moves and what it leaves. A recording host turns the bar, traces, failures and boxes into one
 * list of strings, and most tests compare that list whole. The fixture fills a folder, lists it,
 * runs the sort and builds the expected events from that listing, so its tests state events per
 * entry and not their order. The later tests go without the fixture: they change the target during
 * the run through a host's bar refresh, or give input that ends the run before any entry is
 * handled.
 */
#include "tools/text/keyword_sort.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "platform/text/text_codec.h"
#include "tests/support/completed_lines.h"
#include "tests/support/ocr_images.h"
#include "tests/support/recording_host.h"
#include "tests/support/repeated.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"
#include "tools/text/docx_text.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

using Events = std::vector<std::string>;

// Entries that are passed over give this trace with no bar refresh before it; the target folder
// counts among them, as it is listed after it was created.
const std::string kNotText = "trace: not a txt or docx file";
const std::string kDidntWork = "trace: didnt work";

// The refresh comes before the verdict, so a host that acts on it can still change the entry
// before it is moved.
Events moved(const std::string& name) { return {"bar: refresh", "trace: Moved: " + name}; }
// The tabs and the space after ">>" belong to the traced line; the comparison is exact.
Events notFound(const std::string& name) {
  return {"bar: refresh", "trace: " + name + "\t>> \tWord not found"};
}
// A failure report (its text checked apart) and "didnt work".
Events failed() { return {"bar: refresh", "failure", kDidntWork}; }
// A document's text is traced before the verdict.
Events documentMoved(const std::string& name, const std::string& text) {
  // One refresh, then the text as converted, line breaks of the wrap included, then the verdict.
  return {"bar: refresh", "trace: " + text, "trace: Moved: " + name};
}
Events documentNotFound(const std::string& name, const std::string& text) {
  return {"bar: refresh", "trace: " + text, "trace: " + name + "\t>> \tWord not found"};
}

const fs::path kDocxFixtures = fs::path(QM_FIXTURES_DIR) / "docx";

// The folder to search, beside an empty working directory for the temporary files.
class KeywordSort : public testing::Test {
 protected:
  KeywordSort() { fs::create_directories(folder()); }

  fs::path folder() const { return dir_.path() / "folder"; }
  std::string folderText() const { return folder().string(); }

  // Entries: a name ending in "/" is a folder, otherwise a file holding content.
  void make(const std::map<std::string, std::string>& entries) {
    // The map hands out its names sorted, so "dir.txt/" comes before "dir.txt/pear.txt" and the
    // folder exists when the file in it is written.
    for (const auto& [name, content] : entries) {
      if (name.ends_with("/"))
        fs::create_directories(folder() / name);
      else
        writeFile(folder() / name, content);
    }
  }

  // Runs the sort and checks the whole story: the bar, one group of events per entry in the
  // order of the listing (the new target folder, listed too, may come anywhere in it), the
  // closing box: "failed" when an entry failed. Failure reports must name the entry's path.
  void runAndExpect(const std::string& terms, const std::string& name,
                    std::map<std::string, Events> eventsOf) {
    // Taken before the run, as the run moves entries away. The target isn't in it yet, which is
    // why its place has to be tried out below.
    const std::vector<std::string> listed = listNames(folderText());
    searchWords(terms, name, folderText(), host_);

    // Only the top of the target shows in the listing: for "deep/er" that is "deep".
    const std::string targetEntry = fs::path(name).begin()->string();
    // eventsOf is a copy, so it can be added to. A listed entry the caller forgot gets an empty
    // group from operator[] below, and the comparison then fails if the run reported anything for
    // it.
    if (!eventsOf.count(targetEntry)) eventsOf[targetEntry] = {kNotText};
    Events actual;
    // The texts of failures hold paths and reasons that the caller doesn't spell out, so they
    // shrink to one word here; the checks after the comparison look at the texts themselves.
    for (const std::string& event : host_.events()) {
      actual.push_back(event.starts_with("failure: ")  ? "failure"
                       : event.starts_with("failed: ") ? "failed"
                                                       : event);
    }
    bool found = false;
    // With n listed entries the target has n + 1 possible places: for two entries, slot 0 is
    // before both, 1 between them and 2 after both.
    for (std::size_t slot = 0; slot <= listed.size() && !found; ++slot) {
      Events expected{"bar: start"};
      // Runs one step past the last entry so that the target can also come last; the check on i
      // below keeps that step from reading beyond the listing.
      for (std::size_t i = 0; i <= listed.size(); ++i) {
        if (i == slot)
          expected.insert(expected.end(), eventsOf[targetEntry].begin(), eventsOf[targetEntry].end());
        if (i < listed.size())
          expected.insert(expected.end(), eventsOf[listed[i]].begin(), eventsOf[listed[i]].end());
      }
      expected.push_back("bar: stop");
      // Only the kind of box follows from the failures the host saw. Their number and place are
      // still checked, through the "failure" events the caller expects.
      expected.push_back(host_.failures().empty() ? kTextScannerCompleted : "failed");
      found = expected == actual;
    }
    EXPECT_TRUE(found) << testing::PrintToString(host_.events());
    // The slash after the folder makes sure that something inside the folder is named, not just
    // the folder.
    for (const std::string& failure : host_.failures()) {
      EXPECT_NE(failure.find(folderText() + "/"), std::string::npos) << failure;
    }
    // The closing box holds the reasons of the first three failures.
    const std::string box = host_.boxes().empty() ? "" : host_.boxes().back();
    for (std::size_t i = 0; i < host_.failures().size() && i < 3; ++i) {
      EXPECT_NE(box.find(host_.failures()[i]), std::string::npos) << box;
    }
    // The fixture runs in work_, so a file written under a relative name and not removed would
    // show up here.
    EXPECT_TRUE(fs::is_empty(work_)) << "a temporary file stayed behind";
  }

  std::vector<std::string> tree() const { return treeOf(folder()); }

  // Static and returning its argument so that it can initialise work_: the folder then exists
  // before inWork_ enters it.
  static fs::path made(const fs::path& path) {
    fs::create_directories(path);
    return path;
  }

  // The order of these members matters. They are built from top to bottom, each from the one
  // before, and destroyed in reverse, so inWork_ ends before dir_ does.
  TempDir dir_;
  fs::path work_ = made(dir_.path() / "work");
  ScopedWorkingDirectory inWork_{work_};
  RecordingHost host_;
};

TEST_F(KeywordSort, MovesFilesHoldingATermExactlyAndInsideWords) {
  // One of the two terms is enough: "pears" holds "pear". "Apple pie" stays because case counts,
  // and "grapes" holds neither term.
  make({{"a.txt", "I like pears."}, {"b.txt", "Apple pie"}, {"c.txt", "grapes"}});
  runAndExpect("apple pear", "found",
               {{"a.txt", moved("a.txt")}, {"b.txt", notFound("b.txt")}, {"c.txt", notFound("c.txt")}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"b.txt", "c.txt", "found/", "found/a.txt"}));
  EXPECT_EQ(readFile(folder() / "found" / "a.txt"), "I like pears.");
}

TEST_F(KeywordSort, TermsOfSpacesOnlyMatchNothing) {
  // The no-break space and the tab part terms like a plain space, so no term is left. If a space
  // counted as a term, b.txt would match. The field isn't empty, though, so the run goes ahead and
  // creates its target.
  make({{"a.txt", "anything at all"}, {"b.txt", " "}});
  runAndExpect(" \u00a0\t ", "found", {{"a.txt", notFound("a.txt")}, {"b.txt", notFound("b.txt")}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"a.txt", "b.txt", "found/"}));
}

TEST_F(KeywordSort, TermsSplitAtEveryUnicodeSpaceAndMatchUnicodeText) {
  make({{"a.txt", "un caf\u00e9 noir"},
        {"b.txt", "\u4e2d\u6587"},
        {"c.txt", "cafe"},
        {"d.txt", "caf\u00e9\u00a0x"}});
  runAndExpect("caf\u00e9\u00a0\u6587", "found",
               {{"a.txt", moved("a.txt")},
                {"b.txt", moved("b.txt")},
                {"c.txt", notFound("c.txt")},
                {"d.txt", moved("d.txt")}});
}

TEST_F(KeywordSort, LineEndsAndEncodingsOfTextFiles) {
  // The term can't hold a line break, so only the text around it counts.
  make({{"crlf.txt", "first\r\nsecond pear\r\n"}, {"bom.txt", "\xef\xbb\xbfpear"}});
  runAndExpect("pear", "found", {{"crlf.txt", moved("crlf.txt")}, {"bom.txt", moved("bom.txt")}});
}

TEST_F(KeywordSort, OtherNamesAreNeverOpened) {
  // Nearly all of these hold the term, so reading one would move it. The ending is matched with
  // its case, so "notes.TXT" is no text file, and a name that is itself the term doesn't count
  // either.
  make({{"~$report.docx", "locked"},
        {"notes.TXT", "pear"},
        {"image.png", "pear"},
        {"sub/", ""},
        {"pear", "pear"}});
  runAndExpect("pear", "found",
               {{"~$report.docx", {"trace: attempted to run on a locked docx file"}},
                {"notes.TXT", {kNotText}},
                {"image.png", {kNotText}},
                {"sub", {kNotText}},
                {"pear", {kNotText}}});
  EXPECT_EQ(tree(),
            (std::vector<std::string>{"found/", "image.png", "notes.TXT", "pear", "sub/", "~$report.docx"}));
}

TEST_F(KeywordSort, FoldersNamedLikeDocumentsAreNotRead) {
  // pear.txt would match, but it lies one level down, and the search doesn't go into subfolders.
  make({{"dir.txt/", ""}, {"dir.txt/pear.txt", "pear"}, {"dir.docx/", ""}, {"b.txt", "pear"}});
  runAndExpect("pear", "found",
               {{"dir.txt", {kNotText}}, {"dir.docx", {kNotText}}, {"b.txt", moved("b.txt")}});
  EXPECT_EQ(tree(),
            (std::vector<std::string>{"dir.docx/", "dir.txt/", "dir.txt/pear.txt", "found/", "found/b.txt"}));
}

TEST_F(KeywordSort, TargetNamedLikeATextFileIsNotReadEither) {
  make({{"b.txt", "pear"}});
  runAndExpect("pear", "found.txt", {{"b.txt", moved("b.txt")}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"found.txt/", "found.txt/b.txt"}));
}

TEST_F(KeywordSort, TextFilesThatCannotBeReadStayAndTheRunGoesOn) {
  // In latin.txt the byte E9 opens a longer UTF-8 sequence that the space then breaks. binary.txt
  // needs its length of 8 (three bytes, a space and "pear"), because a string made from the
  // literal alone would end at the leading NUL.
  make({{"latin.txt", "caf\xe9 pear"},
        {"good.txt", "pear"},
        {"binary.txt", std::string("\x00\xff\xfe pear", 8)}});
  fs::create_symlink(folder() / "nowhere", folder() / "dangling.txt");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
  // open would hang the run; a failure is expected instead.
  ASSERT_EQ(::mkfifo((folder() / "pipe.txt").c_str(), 0600), 0);
  runAndExpect("pear", "found",
               {{"latin.txt", failed()},
                {"good.txt", moved("good.txt")},
                {"binary.txt", failed()},
                {"dangling.txt", failed()},
                {"pipe.txt", failed()}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"binary.txt", "dangling.txt", "found/", "found/good.txt",
                                              "latin.txt", "pipe.txt"}));
  // One more than the closing box gives reasons for, so the fourth shows only in this count and in
  // the events.
  EXPECT_EQ(host_.failures().size(), 4u);
}

// A link is read when its turn comes: one whose file was moved before it is dangling then and
// fails; one that comes first is read through and moved itself.
TEST_F(KeywordSort, LinksAreReadWhenTheirTurnComes) {
  std::map<std::string, Events> eventsOf;
  // The test can't choose the order of the listing, so it makes several pairs and works out for
  // each which of the two comes first.
  for (int pair = 0; pair < 8; ++pair) {
    const std::string file = "file" + std::to_string(pair) + ".txt";
    const std::string link = "link" + std::to_string(pair) + ".txt";
    make({{file, "pear"}});
    fs::create_symlink(file, folder() / link);
    eventsOf[file] = moved(file);
  }
  const std::vector<std::string> listed = listNames(folderText());
  // Walks a copy, because the loop adds links to eventsOf. In the original map they would be
  // visited too: "link0.txt" would give itself as its link, never come before itself, and have its
  // failed() overwritten by moved().
  for (const auto& [name, events] : std::map<std::string, Events>(eventsOf)) {
    const std::string link = "link" + name.substr(4);
    const bool fileFirst =
        std::find(listed.begin(), listed.end(), name) < std::find(listed.begin(), listed.end(), link);
    eventsOf[link] = fileFirst ? failed() : moved(link);
  }
  runAndExpect("pear", "found", eventsOf);
}

TEST_F(KeywordSort, TargetInsideANewFolderIsCreatedWithItsParents) {
  make({{"b.txt", "pear"}});
  runAndExpect("pear", "deep/er", {{"b.txt", moved("b.txt")}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"deep/", "deep/er/", "deep/er/b.txt"}));
}

// A document is searched in the text the wrap filled its lines from: a term that the wrap split
// over two lines matches, while a line break that stands for a space still parts two words.
TEST_F(KeywordSort, DocumentsAreSortedByTheirTextWithTheWrapUndone) {
  fs::copy_file(kDocxFixtures / "features_pandoc.docx", folder() / "features.docx");
  fs::copy_file(kDocxFixtures / "two_paragraphs_pandoc.docx", folder() / "two.docx");
  // Each term below stands in its document, but the wrap splits it over two lines.
  writeDocx(folder() / "hyphen.docx", paragraph(std::string(64, 'x') + " well-known"));
  // Lines hold at most 70 characters. Here 62 + 1 + 6 = 69 are used up to the dashes, and "word"
  // no longer fits; in hyphen.docx "well-" ends at exactly 64 + 1 + 5 = 70.
  writeDocx(folder() / "dash.docx", paragraph(std::string(62, 'x') + " word--word"));
  // 65 + 5 = 70, so a word too long for a line is cut between "split" and "term".
  writeDocx(folder() / "long.docx", paragraph(std::string(65, 'x') + "splitterm" + std::string(76, 'y')));
  // 34 pairs make 68 characters, so two of the last three fit and the third starts the next line.
  writeDocx(folder() / "phrase.docx", paragraph(times("\u6f22\u5b57", 34) + "\u65e5\u672c\u8a9e"));
  // "z pear" wrapped as "z\npear": no term "zpear" there.
  writeDocx(folder() / "spaced.docx", paragraph(std::string(69, 'z') + " pear"));
  // Converted before the run, which moves the documents away. The trace shows this wrapped text
  // even though the search undoes the wrap.
  std::map<std::string, std::string> text;
  for (const std::string name :
       {"features.docx", "two.docx", "hyphen.docx", "dash.docx", "long.docx", "phrase.docx", "spaced.docx"}) {
    text[name] = docxToText((folder() / name).string());
  }
  // Makes sure that the wrap falls inside the terms. If it moved, the documents would match
  // without any undoing and the test would prove nothing.
  ASSERT_NE(text["hyphen.docx"].find("well-\nknown"), std::string::npos);
  ASSERT_NE(text["dash.docx"].find("word--\nword"), std::string::npos);
  ASSERT_NE(text["long.docx"].find("split\nterm"), std::string::npos);
  ASSERT_NE(text["phrase.docx"].find("\u65e5\u672c\n\u8a9e"), std::string::npos);
  ASSERT_NE(text["spaced.docx"].find("z\npear"), std::string::npos);

  // "--word" takes in the break after the dashes, and "zpear" would match only if the break in
  // spaced.docx were dropped instead of read as a space.
  runAndExpect("footnote well-known --word splitterm \u65e5\u672c\u8a9e zpear", "found",
               {{"features.docx", documentMoved("features.docx", text["features.docx"])},
                {"two.docx", documentNotFound("two.docx", text["two.docx"])},
                {"hyphen.docx", documentMoved("hyphen.docx", text["hyphen.docx"])},
                {"dash.docx", documentMoved("dash.docx", text["dash.docx"])},
                {"long.docx", documentMoved("long.docx", text["long.docx"])},
                {"phrase.docx", documentMoved("phrase.docx", text["phrase.docx"])},
                {"spaced.docx", documentNotFound("spaced.docx", text["spaced.docx"])}});
  EXPECT_EQ(tree(),
            (std::vector<std::string>{"found/", "found/dash.docx", "found/features.docx", "found/hyphen.docx",
                                      "found/long.docx", "found/phrase.docx", "spaced.docx", "two.docx"}));
}

// Under a locale whose encoding can't hold them, a document's characters are matched as
// themselves: "\u2603" finds its document, and a word of the escape the temporary file holds for
// "\u20ac" (EURO, of \N{EURO SIGN}) finds nothing.
TEST_F(KeywordSort, DocumentsAreSearchedInTheirOwnCharactersWhateverTheEncoding) {
  const BuiltLocale latin1("en_US", "ISO-8859-1", LC_CTYPE);
  if (!latin1.active()) GTEST_SKIP() << latin1.why();
  // Without this encoding both characters could be written as they are, and no escape would come
  // into play.
  ASSERT_EQ(defaultEncoding(), "ISO-8859-1");
  writeDocx(folder() / "euro.docx", paragraph("\u20ac"));
  writeDocx(folder() / "snow.docx", paragraph("cold \u2603"));
  runAndExpect("EURO \u2603", "found",
               {{"euro.docx", documentNotFound("euro.docx", "\u20ac")},
                {"snow.docx", documentMoved("snow.docx", "cold \u2603")}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"euro.docx", "found/", "found/snow.docx"}));
}

TEST_F(KeywordSort, DocumentsThatCannotBeConvertedStayAndTheRunGoesOn) {
  // An empty file counts as a broken document, not as one without text. The locked name beside
  // good.docx doesn't keep good.docx from being read.
  make({{"broken.docx", "not a zip archive"}, {"~$good.docx", "locked"}, {"empty.docx", ""}});
  writeDocx(folder() / "good.docx", paragraph("a pear"));
  runAndExpect("pear", "found",
               {{"broken.docx", failed()},
                {"empty.docx", failed()},
                {"~$good.docx", {"trace: attempted to run on a locked docx file"}},
                {"good.docx", documentMoved("good.docx", "a pear")}});
  EXPECT_EQ(tree(), (std::vector<std::string>{"broken.docx", "empty.docx", "found/", "found/good.docx",
                                              "~$good.docx"}));
}

// A host that plays another program putting a file into the target meanwhile.
class MeddlingHost : public RecordingHost {
 public:
  // Called after the refresh is recorded and before the entry's verdict; left empty, the host only
  // records.
  std::function<void()> onRefresh;
  void refreshBar() override {
    RecordingHost::refreshBar();
    if (onRefresh) onRefresh();
  }
};

TEST(KeywordSortRace, AFileAlreadyInTheTargetIsNeverReplaced) {
  TempDir dir;
  writeFile(dir.path() / "a.txt", "pear, mine");
  MeddlingHost host;
  // The target has been created by the time of the first refresh, so a file can be put into it.
  host.onRefresh = [&] { writeFile(dir.path() / "found" / "a.txt", "theirs"); };
  searchWords("pear", "found", dir.str(), host);
  // Sorted because the target folder may be listed before or after a.txt.
  std::vector<std::string> traces = host.traces();
  std::sort(traces.begin(), traces.end());
  EXPECT_EQ(traces, (std::vector<std::string>{"file is already there", "not a txt or docx file"}));
  EXPECT_EQ(readFile(dir.path() / "a.txt"), "pear, mine");
  EXPECT_EQ(readFile(dir.path() / "found" / "a.txt"), "theirs");
  // A name already taken in the target isn't a failure: the box is the one of a completed run.
  EXPECT_EQ(host.boxes(), std::vector<std::string>{kTextScannerCompleted});
}

TEST(KeywordSortRace, AFailureOnceTheTextIsWrittenGivesDidntWorkAlone) {
  TempDir dir;
  fs::create_directories(dir.path() / "folder");
  fs::create_directories(dir.path() / "work");
  ScopedWorkingDirectory inWork(dir.path() / "work");
  writeDocx(dir.path() / "folder" / "a.docx", paragraph("pear"));
  MeddlingHost host;
  // The target becomes a file, so the document can't be moved into it.
  host.onRefresh = [&] {
    // Works because the target is still an empty folder, and a.docx is the only entry that
    // refreshes the bar, so this happens once.
    fs::remove(dir.path() / "folder" / "found");
    writeFile(dir.path() / "folder" / "found", "in the way");
  };
  searchWords("pear", "found", (dir.path() / "folder").string(), host);
  ASSERT_FALSE(host.boxes().empty());
  const std::string box = host.boxes().back();
  EXPECT_TRUE(box.starts_with("failed: Text Scanner: Failed on a.docx:\n")) << box;
  // Unlike failed(), no "failure" event comes before "didnt work"; the reason stands only in the
  // closing box. The target is passed over in either order, as its name has no ending that is
  // read, whether it is a folder or a file by then.
  const Events documentFirst{"bar: start", "bar: refresh", "trace: pear", kDidntWork, kNotText, "bar: stop",
                             box};
  const Events targetFirst{"bar: start", kNotText, "bar: refresh", "trace: pear", kDidntWork,
                           "bar: stop",  box};
  EXPECT_TRUE(host.events() == documentFirst || host.events() == targetFirst)
      << testing::PrintToString(host.events());
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "folder" / "a.docx"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "work"));
}

// One input that ends the run before it creates anything, with the complete list of events it
// gives.
struct EarlyEnd {
  std::string terms;
  std::string name;
  const char* folder;  // inside the case's folder: "" for the folder itself; nullptr: no folder chosen
  Events events;       // {dir}: the case's folder
};

class KeywordSortStopsEarly : public testing::TestWithParam<EarlyEnd> {};

TEST_P(KeywordSortStopsEarly, CreatingNothing) {
  TempDir dir;
  writeFile(dir.path() / "taken", "a file");
  fs::create_directories(dir.path() / "taken_folder");
  writeFile(dir.path() / "a.txt", "pear");
  // Compared with the tree after the run, so a target created too early would show even if the
  // events were right.
  const std::vector<std::string> before = treeOf(dir.path());
  const char* folder = GetParam().folder;
  RecordingHost host;
  // A null folder becomes the empty text, "" the case's folder itself, and "taken" the path of
  // that entry inside it.
  searchWords(GetParam().terms, GetParam().name,
              folder == nullptr ? "" : (*folder ? dir.str() + "/" + folder : dir.str()), host);
  Events expected = GetParam().events;
  for (std::string& event : expected) {
    // The temporary path is known only once the test runs, so the cases hold a placeholder of five
    // characters. One per event is replaced.
    if (const std::size_t at = event.find("{dir}"); at != std::string::npos) event.replace(at, 5, dir.str());
  }
  EXPECT_EQ(host.events(), expected);
  EXPECT_EQ(treeOf(dir.path()), before);
}

// The bar is stopped here without having been started, while the two ends below start it first.
const Events kMissing{"bar: stop", "info: Text Scanner: Missing field"};
// Given for a plain file of that name as well as for a folder.
const Events kFolderExists{"bar: start", "bar: stop", "info: Text Scanner: Folder already exists"};
Events notAFolder(const std::string& folder) {
  return {"bar: start", "bar: stop", "info: Text Scanner: Folder not found: {dir}/" + folder};
}

// The last two cases tell a missing folder from a file given as the folder; both get the same
// message with the path as it was passed.
INSTANTIATE_TEST_SUITE_P(Cases, KeywordSortStopsEarly,
                         testing::Values(EarlyEnd{"", "found", "", kMissing},
                                         EarlyEnd{"pear", "", "", kMissing},
                                         EarlyEnd{"pear", "found", nullptr, kMissing},
                                         EarlyEnd{"pear", "taken", "", kFolderExists},
                                         EarlyEnd{"pear", "taken_folder", "", kFolderExists},
                                         EarlyEnd{"pear", "a.txt", "", kFolderExists},
                                         EarlyEnd{"pear", "found", "gone/deeper", notAFolder("gone/deeper")},
                                         EarlyEnd{"pear", "found", "taken", notAFolder("taken")}));

// The parent is a file, so the target isn't there yet and can't be made either. The exception
// leaves searchWords after the bar has started, with neither a stop nor a box, unlike the early
// ends above.
TEST(KeywordSortFailures, ATargetThatCannotBeCreatedEndsTheRun) {
  TempDir dir;
  writeFile(dir.path() / "plain", "not a folder");
  RecordingHost host;
  EXPECT_THROW(searchWords("pear", "plain/found", dir.str(), host), fs::filesystem_error);
  EXPECT_EQ(host.events(), Events{"bar: start"});
}

}  // namespace
}  // namespace qm::test
