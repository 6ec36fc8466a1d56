/*
 * Runs website, articlePath and extractArticle on small pages and checks the text file they leave,
 * the events a recording host sees and whether a request was made. Most tests share a fixture
 * whose loopback server answers with whatever page_ holds at that moment, so a test sets the page
 * first and then calls website with an output name and the server's address. The expected events
 * have a fixed order: bar start, trace lines, bar stop, closing box. How far that sequence got
 * shows where a failed run ended.
 */
#include "tools/capture/news_article.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/completed_lines.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

const std::string kArticleBlock = "<div class=\"content-list-component yr-content-list-text text\">";

// Serves page at "/" and counts the requests.
class NewsSite : public testing::Test {
 protected:
  // The handler reads page_ at each request, not when it is registered, so a test can change the
  // page after the server has started. It must be set before website is called.
  void SetUp() override {
    server_.http().Get("/", [this](const httplib::Request&, httplib::Response& response) {
      ++requests_;
      response.set_content(page_, "text/html; charset=utf-8");
    });
    server_.start();
  }

  // Runs website on page, saving to out.txt in the test's folder.
  void run(const std::string& page) {
    page_ = page;
    // output_ has no extension; the article lands in output_ + ".txt", which is where written()
    // looks.
    website(output_, server_.url(), host_);
  }
  std::string written() const { return readFile(output_ + ".txt"); }

  // The events of a run that completes: bar, the traces, bar, box.
  static std::vector<std::string> completedRun(const std::vector<std::string>& traces) {
    // The traces must all fall between the two bar events, and the box comes only after the bar
    // has stopped. A run that throws never gets as far as "bar: stop".
    std::vector<std::string> events{"bar: start"};
    for (const std::string& line : traces) events.push_back("trace: " + line);
    events.push_back("bar: stop");
    events.push_back(kNewsCompleted);
    return events;
  }

  // dir_ has to stay above output_: members are initialised in the order they are declared, and
  // output_ is built from dir_.
  TempDir dir_;
  std::string output_ = dir_ / "out";
  LoopbackServer server_;
  std::string page_;
  // Atomic because the handler counts on the server's side while the test reads the number.
  std::atomic<int> requests_ = 0;
  RecordingHost host_;
};

TEST_F(NewsSite, RealisticArticleGivesItsDatesHeadlineAndBody) {
  run(readFile(fs::path(QM_FIXTURES_DIR) / "news" / "article.html"));

  // Text of neighbouring elements is joined with nothing between, hence "LibraryThe" where the
  // subtitle follows the headline and "Mayand" where a line break stood. The blank line comes only
  // after a whole entry: the date, the headline with its subtitle, or one body block.
  EXPECT_EQ(
      written(),
      "03/14/2019 07:45 am ET\n\n"
      "Town Council Votes To Keep The Old LibraryThe 1902 building stays open after a six-hour meeting.\n\n"
      "The council voted 5\u20132 on Tuesday & the library stays.\n\n"
      "\u201cWe heard you,\u201d said the mayor. Loudly.\n\n"
      "Repairs start in Mayand end by autumn.\n\n"
      "An unclosed paragraphand a second one\n\n"
      "Last words.\n\n");
  // Refreshes are left out because their number depends on how long the answer takes. Each body
  // block gives two traces, its own text and its follower's, so "Last words." shows up first as
  // the follower of the block before it and then for itself. The closing list holds markup rather
  // than text: "&amp;" and the pull quote comment are still there.
  EXPECT_EQ(
      host_.eventsBesidesRefreshes(),
      completedRun({
          "03/14/2019 07:45 am ET",
          "Town Council Votes To Keep The Old Library",
          "The 1902 building stays open after a six-hour meeting.",
          "The council voted 5\u20132 on Tuesday & the library stays.",
          "\u201cWe heard you,\u201d said the mayor. Loudly.",
          "\u201cWe heard you,\u201d said the mayor. Loudly.",
          "",
          "Repairs start in Mayand end by autumn.",
          "Not a block: the classes are in another order.",
          "An unclosed paragraphand a second one",
          "Last words.",
          "Last words.",
          "",
          "[" + kArticleBlock +
              "<p>The council voted 5\u20132 on Tuesday &amp; the library stays.</p></div>, " +
              kArticleBlock +
              "<p>\u201cWe heard you,\u201d said the mayor.<!-- pull quote --> <i>Loudly</i>.</p></div>, " +
              kArticleBlock + "<p>Repairs start in May<br/>and end by autumn.</p></div>]",
      }));
}

struct PageCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  std::string name;
  std::string body;
  std::string file;
  // Only what is traced between the bar's start and stop; completedRun adds the rest.
  std::vector<std::string> traces;
};

class NewsPages : public NewsSite, public testing::WithParamInterface<PageCase> {};

TEST_P(NewsPages, WritesTheFileAndTraceOfThePage) {
  run("<!DOCTYPE html><html><head><title>t</title></head><body>" + GetParam().body + "</body></html>");
  EXPECT_EQ(written(), GetParam().file);
  EXPECT_EQ(host_.eventsBesidesRefreshes(), completedRun(GetParam().traces));
}

// The follower traced after a headline or block is the second node after it, not the next element.
// With a line break or whitespace between, that is the neighbouring element; with blocks 1 to 4
// directly side by side, block 1 is followed by 3 and block 2 by 4, while 3 and 4 have none and
// trace "". A comment in that place also gives "". Only a headline's follower is written to the
// file; a block's is just traced. Adding or removing a "\n" in a page therefore changes the
// expected traces.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewsPages,
    testing::Values(
        PageCase{
            "NoKnownElements", "<h1>Plain</h1>\n<p>text</p><span class=\"timestamp\">x</span>", "", {"[]"}},
        PageCase{
            "BodyBlockClassesMustBeExactlyTheThreeInOrder",
            "<div class=\"text content-list-component yr-content-list-text\">A</div>\n"
            "<div class=\"content-list-component yr-content-list-text text extra\">B</div>\n"
            "<div class=\" content-list-component\tyr-content-list-text\n  text \">C</div>\n<p>after C</p>",
            "C\n\n",
            {"C", "after C",
             "[<div class=\" content-list-component\tyr-content-list-text\n  text \">C</div>]"}},
        PageCase{"DateWithAnExtraClass",
                 "<span class=\"big timestamp__date--published\">May 1, 2019</span>"
                 "<span class=\"timestamp__date--modified\">May 2</span><p>x</p>",
                 "May 1, 2019\n\n",
                 {"May 1, 2019", "[]"}},
        PageCase{
            "HeadlineThenLineBreakThenSubtitle",
            "<h1 class=\"headline__title\">Big News</h1><br><div class=\"sub\">The <b>subtitle</b></div>",
            "Big NewsThe subtitle\n\n",
            {"Big News", "The subtitle", "[]"}},
        PageCase{"HeadlineWithoutFollowerGoesOn",
                 "<span class=\"timestamp__date--published\">Today</span>"
                 "<header><h1 class=\"headline__title\">Lost</h1><div>sub</div>\n</header>"
                 "<div class=\"content-list-component yr-content-list-text text\">Body</div>\n<p>f</p>",
                 "Today\n\nLost\n\nBody\n\n",
                 {"Today", "Lost", "", "Body", "f",
                  "[<div class=\"content-list-component yr-content-list-text text\">Body</div>]"}},
        PageCase{
            "LastBodyBlockOfItsParentGoesOn",
            "<section><div class=\"content-list-component yr-content-list-text text\">One</div>\n"
            "<p>f1</p><div class=\"content-list-component yr-content-list-text text\">Two</div>\n</section>"
            "<div class=\"content-list-component yr-content-list-text text\">Three</div>",
            "One\n\nTwo\n\nThree\n\n",
            {"One", "f1", "Two", "", "Three", "",
             "[<div class=\"content-list-component yr-content-list-text text\">One</div>, "
             "<div class=\"content-list-component yr-content-list-text text\">Two</div>, "
             "<div class=\"content-list-component yr-content-list-text text\">Three</div>]"}},
        PageCase{"CommentIsNoFollower",
                 "<h1 class=\"headline__title\">H</h1>\n<!-- sub --><div>not second</div>",
                 "H\n\n",
                 {"H", "", "[]"}},
        PageCase{"OnlyTheFirstThreeBlocksAreShown",
                 "<div class=\"content-list-component yr-content-list-text text\">1</div>"
                 "<div class=\"content-list-component yr-content-list-text text\">2</div>"
                 "<div class=\"content-list-component yr-content-list-text text\">3</div>"
                 "<div class=\"content-list-component yr-content-list-text text\">4</div>",
                 "1\n\n2\n\n3\n\n4\n\n",
                 {"1", "3", "2", "4", "3", "", "4", "",
                  "[<div class=\"content-list-component yr-content-list-text text\">1</div>, "
                  "<div class=\"content-list-component yr-content-list-text text\">2</div>, "
                  "<div class=\"content-list-component yr-content-list-text text\">3</div>]"}},
        PageCase{"CurlyQuotesAndReplacedBytesStay",
                 "<div class=\"content-list-component yr-content-list-text text\">\u201cQuoted\u201d "
                 "caf\xe9</div>",
                 "\u201cQuoted\u201d caf\uFFFD\n\n",
                 {"\u201cQuoted\u201d caf\uFFFD", "",
                  "[<div class=\"content-list-component yr-content-list-text text\">\u201cQuoted\u201d "
                  "caf\uFFFD</div>]"}}),
    [](const testing::TestParamInfo<PageCase>& row) { return row.param.name; });

// The article is the chosen name without one final ".txt", then ".txt": the file the save
// dialog asked about. A file there is replaced, and nothing else is touched.
TEST_F(NewsSite, ArticleIsTheChosenNameEndingInTxtOnce) {
  struct Naming {
    std::string chosen;
    std::vector<std::string> before;  // files there before the run, each holding "old"
    std::string written;
    std::vector<std::string> after;  // the folder's files after the run
  };
  // Only a final ".txt" is dropped, so "notes.md" becomes "notes.md.txt" beside the old file.
  // "twice.txt.txt" loses one ending and gets it back, so "twice.txt" must survive.
  for (const Naming& row : std::vector<Naming>{
           {"river", {"river.txt"}, "river.txt", {"river.txt"}},
           {"river.txt", {}, "river.txt", {"river.txt"}},
           {"keep.txt", {"keep.txt"}, "keep.txt", {"keep.txt"}},
           {"notes.md", {"notes.md"}, "notes.md.txt", {"notes.md", "notes.md.txt"}},
           {"twice.txt.txt", {"twice.txt"}, "twice.txt.txt", {"twice.txt", "twice.txt.txt"}},
       }) {
    // A new folder for each row, so that the listing below holds nothing from the row before.
    TempDir dir;
    for (const std::string& name : row.before) writeFile(dir.path() / name, "old");
    RecordingHost host;
    page_ = "<span class=\"timestamp__date--published\">new</span>";
    website(dir / row.chosen, server_.url(), host);
    EXPECT_EQ(readFile(dir.path() / row.written), "new\n\n") << row.chosen;
    std::vector<std::string> after;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
      after.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; the expected names are in sorted order.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, row.after) << row.chosen;
    for (const std::string& name : row.after) {
      if (name != row.written) {
        // The bystanders must still hold "old": a listing alone would not show that one had been
        // overwritten.
        EXPECT_EQ(readFile(dir.path() / name), "old") << row.chosen;
      }
    }
  }
}

// Only the end of the whole path counts, so ".txt" inside a folder's name stays, and the match is
// case-sensitive: "Report.TXT" gets a second ending.
TEST(NewsArticlePath, DropsOneFinalTxtAndAddsIt) {
  for (const auto& [chosen, path] : std::vector<std::pair<std::string, std::string>>{
           {"river", "river.txt"},
           {"river.txt", "river.txt"},
           {"a.txt.txt", "a.txt.txt"},
           {"x/notes.txt.d/out", "x/notes.txt.d/out.txt"},
           {"Report.TXT", "Report.TXT.txt"},
       }) {
    EXPECT_EQ(articlePath(chosen), path) << chosen;
  }
}

// A run that fails after the output was checked leaves the file that was there as it was, and
// no file where there was none: not even an empty or partial one, nor its temporary file.
TEST_F(NewsSite, FailedRunKeepsTheOldFileAndMakesNoNewOne) {
  struct Failing {
    std::string label;
    std::string address;  // "" for the test server's page
    std::string page;
  };
  // Each of the 200 nested blocks writes all the text inside it, so 100,000 characters would
  // become 20 million from a page of about 112,000 bytes, far beyond the 32 times its size that a
  // page may give.
  const std::string deep = [] {
    std::string nested;
    for (int i = 0; i < 200; ++i) nested += kArticleBlock;
    return nested + std::string(100000, 'n');
  }();
  // The first two rows fail on the address, before any page is fetched; the last fails only once
  // its page has been read.
  for (const Failing& row : std::vector<Failing>{
           {"a bare word", "example", ""},
           {"spaces only", "   ", ""},
           {"a page too large to write", "", deep},
       }) {
    for (const bool fileWasThere : {false, true}) {
      TempDir dir;
      if (fileWasThere) writeFile(dir.path() / "out.txt", "old article");
      page_ = row.page;
      RecordingHost host;
      // An empty address can stand for the server here because website itself never gets one: it
      // would answer with a box instead of throwing.
      EXPECT_THROW(website(dir / "out", row.address.empty() ? server_.url() : row.address, host),
                   std::runtime_error)
          << row.label;
      // The whole folder is listed, not just out.txt, so a leftover temporary file of any name is
      // caught.
      std::vector<std::string> left;
      for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
      if (fileWasThere) {
        EXPECT_EQ(left, std::vector<std::string>{"out.txt"}) << row.label;
        EXPECT_EQ(readFile(dir.path() / "out.txt"), "old article") << row.label;
      } else {
        EXPECT_EQ(left, std::vector<std::string>{}) << row.label;
      }
    }
  }
}

TEST_F(NewsSite, EmptyFieldsAreRefusedBeforeAnything) {
  for (const auto& [chosen, address] :
       std::vector<std::pair<std::string, std::string>>{{"", server_.url()}, {output_, ""}, {"", ""}}) {
    RecordingHost host;
    website(chosen, address, host);
    // Compares all events, refreshes included: the box is the only one, so the bar never started.
    EXPECT_EQ(host.events(), std::vector<std::string>{"info: Website Text Extract: A field(s) is empty"});
  }
  EXPECT_FALSE(fs::exists(output_ + ".txt"));
  // The first row carries the server's real address, so a request sent despite the empty name
  // would be counted here.
  EXPECT_EQ(requests_, 0);
}

TEST_F(NewsSite, OutputThatCannotBeCreatedEndsTheRunBeforeTheRequest) {
  // A folder that already bears the article's name keeps the file from being created.
  fs::create_directory(output_ + ".txt");
  EXPECT_THROW(run("<p>x</p>"), std::runtime_error);
  // Not even "bar: start": the output is checked before the bar starts, unlike a failed request,
  // which comes after it.
  EXPECT_TRUE(host_.events().empty());
  EXPECT_EQ(requests_, 0);
}

TEST(NewsExtraction, FileIsWrittenInTheGivenEncodingUntilACharacterItCannotHold) {
  const std::string page =
      "<div class=\"content-list-component yr-content-list-text text\">\u201cCaf\u00e9\u201d</div>"
      "<div class=\"content-list-component yr-content-list-text text\">\u6f22 lost</div>"
      "<div class=\"content-list-component yr-content-list-text text\">never reached</div>";
  std::string file;
  // The writer passes its encoded bytes to the lambda, so file shows exactly what got through
  // before the refusal. kRefuse makes a character the encoding lacks throw.
  TextWriter writer([&file](std::string_view bytes) { file += bytes; }, "windows-1252", Unencodable::kRefuse);
  RecordingHost host;
  try {
    // Called without website, so there is no server, no bar and no box, only traces.
    extractArticle(page, writer, host);
    ADD_FAILURE() << "a character windows-1252 lacks was written";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("windows-1252"), std::string::npos) << failure.what();
  }
  // The literal is split because "C" is a hex digit and would be read as part of the escape
  // "\x93". The bytes 93, E9 and 94 are the opening quote, the accented e and the closing quote in
  // windows-1252.
  EXPECT_EQ(file,
            "\x93"
            "Caf\xe9\x94\n\n");
  // The second block's text and its empty follower are traced although its text never reached the
  // file, so a block is traced before it is written. "never reached" is there only as the first
  // block's follower, and the closing list is missing because the exception came first.
  EXPECT_EQ(host.traces(),
            (std::vector<std::string>{"\u201cCaf\u00e9\u201d", "never reached", "\u6f22 lost", ""}));
}

}  // namespace
}  // namespace qm::test
