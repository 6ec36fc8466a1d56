// The page reader: the news tool's parse runs in a process of its own that bounds its CPU time
// and memory; whatever ends it early, or keeps it from starting, is a refused page with a clear
// reason, never a crash or a hang of the caller.
#include "tools/capture/article_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/repeated.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

const std::string kTooTangled = "the page's markup is too tangled to be read in reasonable time";

// The pieces of page as the shipped reader gives them, or the reason it refused the page.
struct Reading {
  std::vector<std::string> pieces;
  std::string failure;
};

Reading readWithin(const std::string& page, const ReadingBounds& bounds) {
  Reading reading;
  try {
    readArticle(page, bounds, [&](ArticlePiece kind, std::string_view text) {
      reading.pieces.push_back(std::string(1, static_cast<char>(kind)) + ":" + std::string(text));
    });
  } catch (const std::runtime_error& failure) {
    reading.failure = failure.what();
  }
  return reading;
}

Reading read(const std::string& page) { return readWithin(page, readingBoundsFor(page.size())); }

TEST(ArticleReader, GivesThePiecesInTheOrderTheToolUsesThem) {
  const std::string block = "<div class=\"content-list-component yr-content-list-text text\">";
  const Reading reading =
      read("<span class=\"timestamp__date--published\">today</span>" + block + "body</div>");
  EXPECT_EQ(reading.failure, "");
  EXPECT_EQ(reading.pieces, (std::vector<std::string>{"t:today", "w:today\n\n", "t:body", "t:", "w:body\n\n",
                                                      "t:[" + block + "body</div>]"}));
}

// Thousands of open elements at which the parser walks its stack, at each tag or at each
// character of text under a formatting element, would take it minutes, whatever comes before
// them: refused after a second or two of the reader's CPU time. Pages as large whose tags don't
// pile up in the parser (siblings, tags inside a comment or a script, self-closed foreign
// elements, elements the parser closes itself, the unclosed tags of sloppy pages, long text in
// bold) are read. Each page is made when its case runs, not when the cases are listed.
struct Nesting {
  const char* what;
  std::string (*html)();
  bool refused;
};

std::vector<Nesting> nestings() {
  return {
      {"nested divs", [] { return times("<div>", 100000); }, true},
      {"nested bold", [] { return times("<b>", 100000); }, true},
      {"nested sections in a span", [] { return "<span>" + times("<section class=x>", 100000); }, true},
      {"nested divs after a script closed in capitals",
       [] { return "<script>x</SCRIPT>" + times("<div>", 100000); }, true},
      {"nested divs after an empty comment", [] { return "<!-->" + times("<div>", 100000); }, true},
      {"nested divs after a comment closed with --!>", [] { return "<!-- a --!>" + times("<div>", 100000); },
       true},
      {"nested divs after a style element in svg", [] { return "<svg><style>" + times("<div>", 100000); },
       true},
      {"text in bold under nested divs",
       [] { return times("<div>", 20000) + "<b>" + std::string(400000, 'x'); }, true},
      {"sibling divs", [] { return times("<div>x</div>", 100000); }, false},
      {"divs in an unclosed comment", [] { return "<!-- " + times("<div>", 100000); }, false},
      {"divs in a script", [] { return "<script>" + times("<div>", 100000) + "</script>"; }, false},
      {"self-closed svg groups", [] { return "<svg>" + times("<g/>", 100000) + "</svg>"; }, false},
      {"paragraphs and list items", [] { return times("<p>a<li>b", 100000); }, false},
      {"void elements", [] { return times("<br><img src=x>", 100000); }, false},
      {"unclosed links", [] { return times("<a href=\"/n\">news link ", 25000); }, false},
      {"list items closing their spans",
       [] { return "<ul>" + times("<li><span>item text here</li>", 15000) + "</ul>"; }, false},
      {"paragraphs opening spans", [] { return times("<p><span>a paragraph", 20000); }, false},
      {"unclosed headings", [] { return times("<h3>a heading ", 25000); }, false},
      {"text in bold", [] { return times("<div>", 50) + "<b>" + std::string(400000, 'x'); }, false},
  };
}

// One case per page, so that the refusals, each waiting out the reader's time limit, run side
// by side.
class ArticleReaderNesting : public testing::TestWithParam<Nesting> {};

TEST_P(ArticleReaderNesting, PageIsReadOrRefusedAsTooTangled) {
  const Nesting& row = GetParam();
  const Reading reading = read(row.html());
  EXPECT_EQ(reading.failure, row.refused ? kTooTangled : "");
}

INSTANTIATE_TEST_SUITE_P(Pages, ArticleReaderNesting, testing::ValuesIn(nestings()), [](const auto& row) {
  std::string name;
  for (const char c : std::string(row.param.what)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
});

// Each reader is bound by its own CPU time: tangled pages read at once are each refused, and
// pages read meanwhile on other threads are not stopped by their limits.
TEST(ArticleReader, ReadersAtOnceAreEachBoundByTheirOwnTime) {
  const std::string tangled = times("<div>", 20000) + "<b>" + std::string(100000, 'x');
  const std::string sloppy = times("<p><span>a paragraph", 2000);
  std::atomic<int> refused = 0;
  std::atomic<int> readWhole = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      if (read(tangled).failure == kTooTangled) ++refused;
    });
    threads.emplace_back([&] {
      for (int round = 0; round < 10; ++round) {
        if (read(sloppy).failure.empty()) ++readWhole;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(readWhole, 30);
}

// A page whose tree would take more memory than the reader may hold is refused by the reader's
// address-space limit, here a small one: 4 MB of bare <p> takes some 300 MB.
TEST(ArticleReader, PageNeedingMoreMemoryThanTheBoundIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory is address space: the reader's memory is not bound";
#endif
  const std::string page = times("<p>", (std::size_t{4} << 20) / 3);
  ReadingBounds bounds = readingBoundsFor(page.size());
  bounds.memory = std::size_t{128} << 20;
  EXPECT_EQ(readWithin(page, bounds).failure, "the page needs more than 128 MB of memory to be read");
  bounds.memory = kReadingMemory;
  EXPECT_EQ(readWithin(page, bounds).failure, "");
}

// What is at the reader's path, and the reason the page is refused with.
struct ReaderFault {
  const char* label;
  void (*make)(const fs::path& reader);
  const char* failure;  // after "cannot start PATH: " or "the page reader PATH stopped unexpectedly: "
  bool started;
};

void script(const fs::path& path, const std::string& body) {
  writeFile(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

std::vector<ReaderFault> readerFaults() {
  return {
      {"missing", [](const fs::path&) {}, "No such file or directory", false},
      {"notExecutable",
       [](const fs::path& reader) {
         fs::copy_file(readingBoundsFor(0).reader, reader);
         fs::permissions(reader, fs::perms::owner_read | fs::perms::owner_write);
       },
       "Permission denied", false},
      {"folder", [](const fs::path& reader) { fs::create_directory(reader); }, "not a regular file", false},
      {"namedPipe", [](const fs::path& reader) { ASSERT_EQ(::mkfifo(reader.c_str(), 0700), 0); },
       "not a regular file", false},
      {"crashes", [](const fs::path& reader) { script(reader, "kill -SEGV $$"); },
       "signal 11 (Segmentation fault)", true},
      {"killed", [](const fs::path& reader) { script(reader, "kill -KILL $$"); }, "signal 9 (Killed)", true},
      {"endsWithoutAnAnswer", [](const fs::path& reader) { script(reader, "cat >/dev/null"); },
       "exit status 0", true},
      {"answersGarbage",
       [](const fs::path& reader) { script(reader, "cat >/dev/null; echo garbage; exit 3"); },
       "exit status 3", true},
  };
}

class ArticleReaderFaults : public testing::TestWithParam<ReaderFault> {};

TEST_P(ArticleReaderFaults, PageIsRefusedWithTheReason) {
  const ReaderFault& row = GetParam();
  TempDir dir;
  const fs::path reader = dir.path() / "reader";
  row.make(reader);
  ReadingBounds bounds = readingBoundsFor(100);
  bounds.reader = reader.string();

  const Reading reading = readWithin("<p>a page</p>", bounds);

  const std::string prefix = row.started ? "the page reader " + reader.string() + " stopped unexpectedly: "
                                         : "cannot start " + reader.string() + ": ";
  EXPECT_EQ(reading.failure, prefix + row.failure);
  EXPECT_EQ(reading.pieces, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Readers, ArticleReaderFaults, testing::ValuesIn(readerFaults()),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace qm::test
