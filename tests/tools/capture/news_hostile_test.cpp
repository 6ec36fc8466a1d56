// Hostile pages served over loopback HTTP through website: each run either reads the page or
// ends with a clear failure, quickly, with no crash; a refused page leaves no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/completed_lines.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_host.h"
#include "tests/support/repeated.h"
#include "tests/support/temp_dir.h"
#include "tools/capture/news_article.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

const std::string kContentBlock = "<div class=\"content-list-component yr-content-list-text text\">";

// The page is made when its case runs, not when the cases are listed, so the other tests of
// this executable don't pay for making the large ones.
struct HostilePage {
  std::string label;
  std::string (*body)();
  std::string file;     // what the output file holds at the end of a run that completes
  std::string failure;  // part of the exception's message, or "" for a run that completes
};

// depth body blocks nested in one another around text: each writes all of it.
std::string nestedBlocks(std::size_t depth, const std::string& text) {
  return times(kContentBlock, depth) + text + times(std::string("</div>"), depth);
}

const std::string kRefusedSize = "its article or console trace would be larger than";

std::vector<HostilePage> hostilePages() {
  return {
      // Small pages may give up to 1 MB; larger ones up to 32 times their size.
      {"NestedBlocksOfASmallPageWithinTheBound", [] { return nestedBlocks(20, std::string(16000, 's')); },
       times(std::string(16000, 's') + "\n\n", 20), ""},
      {"NestedBlocksOfASmallPageOverTheBound", [] { return nestedBlocks(80, std::string(16000, 's')); }, "",
       kRefusedSize + std::string(" 1.0 MB (32 times the page")},
      {"NestedBlocksOfALargePageWithinTheBound", [] { return nestedBlocks(20, std::string(256000, 'l')); },
       times(std::string(256000, 'l') + "\n\n", 20), ""},
      {"NestedBlocksOfALargePageOverTheBound", [] { return nestedBlocks(40, std::string(256000, 'l')); }, "",
       kRefusedSize + std::string(" 7.9 MB (32 times the page")},
      {"NestedTagsAfterAnEmptyComment",
       [] { return "<!-->" + times("<div>", 200000) + kContentBlock + "lost</div>"; }, "",
       "too tangled to be read"},
      {"TextInBoldUnderNestedDivs",
       [] { return times("<div>", 20000) + "<b>" + kContentBlock + std::string(400000, 'x') + "</div>"; }, "",
       "too tangled to be read"},
      {"DeepButReadable", [] { return times("<div>", 5000) + kContentBlock + "found</div>"; }, "found\n\n",
       ""},
      {"ManySiblings", [] { return times(kContentBlock + "x</div>", 100000); }, times("x\n\n", 100000), ""},
      {"UnclosedComment",
       [] { return kContentBlock + "before</div><!-- no end " + kContentBlock + "inside</div>"; },
       "before\n\n", ""},
      {"UnclosedTags", [] { return kContentBlock + "<p><b><i>open<table><tr><td>cell"; }, "opencell\n\n", ""},
      {"InvalidUtf8",
       [] { return kContentBlock + "a\xff\xfe b\xc3 c\xe2\x82 d\xed\xa0\x80 e\xf4\x90\x80\x80</div>"; },
       "a\uFFFD\uFFFD b\uFFFD c\uFFFD d\uFFFD\uFFFD\uFFFD e\uFFFD\uFFFD\uFFFD\uFFFD\n\n", ""},
      // The HTML5 parser drops NUL characters in text.
      {"NulBytes", [] { return kContentBlock + std::string("a\0b", 3) + "</div>"; }, "ab\n\n", ""},
  };
}

class NewsHostile : public testing::TestWithParam<HostilePage> {
 protected:
  TempDir dir_;
  std::string output_ = dir_ / "out";
  LoopbackServer server_;
  RecordingHost host_;
};

TEST_P(NewsHostile, PageIsReadOrRefusedClearly) {
  const HostilePage& page = GetParam();
  server_.http().Get("/page", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(page.body(), "text/html; charset=utf-8");
  });
  server_.start();

  std::string failure;
  try {
    website(output_, server_.url("/page"), host_);
  } catch (const std::runtime_error& error) {
    failure = error.what();
  }

  const auto entries = std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator());
  if (page.failure.empty()) {
    EXPECT_EQ(failure, "");
    EXPECT_EQ(host_.boxes(), std::vector<std::string>{kNewsCompleted});
    EXPECT_EQ(readFile(output_ + ".txt"), page.file);
    EXPECT_EQ(entries, 1);
  } else {
    EXPECT_NE(failure.find(page.failure), std::string::npos) << failure;
    EXPECT_EQ(host_.boxes(), std::vector<std::string>{});
    EXPECT_EQ(host_.traces(), std::vector<std::string>{});
    EXPECT_EQ(entries, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, NewsHostile, testing::ValuesIn(hostilePages()),
                         [](const auto& row) { return row.param.label; });

// An answer that never ends, sent as fast as the loopback allows, stops at the 64 MB cap. It is
// sent as a type the test server does not compress: compressing each megabyte would make the
// server, not the cap, set the pace, and on a busy machine its silence would be a stall.
TEST(NewsHostileAnswer, NeverEndingChunkedAnswerStopsAtTheSizeCap) {
  TempDir dir;
  // Declared before the server: its thread may still be sending until the server stops.
  std::atomic<std::size_t> sent{0};
  const std::string chunk = times(kContentBlock + "again</div>", 15000);  // about 1 MB
  LoopbackServer server;
  server.http().Get("/endless", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      if (!sink.write(chunk.data(), chunk.size())) return false;
      sent += chunk.size();
      return sent < (std::size_t{1} << 30);  // a bound for the test itself
    });
  });
  server.start();
  RecordingHost host;

  std::string failure;
  try {
    website(dir / "out", server.url("/endless"), host);
  } catch (const std::runtime_error& error) {
    failure = error.what();
  }

  EXPECT_NE(failure.find("larger than"), std::string::npos) << failure;
  EXPECT_LT(sent.load(), std::size_t{1} << 30);
  EXPECT_EQ(host.eventsBesidesRefreshes(), std::vector<std::string>{"bar: start"});
  EXPECT_FALSE(fs::exists(dir.path() / "out.txt"));
}

// Any process of the user may queue a real-time signal with any code and value to any thread
// of the program. Sent while a tangled page is read, with the code a CPU timer's signal carries
// and a value that points nowhere, it must not reach anything that trusts it: the page is
// refused for its time as always. The test's threads block the real-time signals, so a signal
// that nothing in the program takes stays pending and vanishes with the thread.
TEST(NewsHostileSignals, ForgedTimerSignalsDuringTheParseChangeNothing) {
  sigset_t realTime;
  sigemptyset(&realTime);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&realTime, number);
  sigset_t previous;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &realTime, &previous), 0);

  std::atomic<pid_t> parser{0};
  std::atomic<bool> done{false};
  std::string failure;
  std::thread reading([&] {
    parser = static_cast<pid_t>(::syscall(SYS_gettid));
    TextWriter file([](std::string_view) {}, "UTF-8", Unencodable::kRefuse);
    RecordingHost host;
    try {
      extractArticle(times("<div>", 100000), file, host);
    } catch (const std::runtime_error& error) {
      failure = error.what();
    }
    done = true;
  });
  while (parser == 0) std::this_thread::yield();
  int sent = 0;
  while (!done) {
    for (int number = SIGRTMIN; number <= SIGRTMAX && !done; ++number) {
      siginfo_t forged{};
      forged.si_signo = number;
      forged.si_code = SI_TIMER;
      // A forged value no timer of the reader holds, on purpose.
      forged.si_value.sival_ptr =
          reinterpret_cast<void*>(std::uintptr_t{0x10});  // NOLINT(performance-no-int-to-ptr)
      if (::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), parser.load(), number, &forged) == 0) ++sent;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reading.join();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);

  EXPECT_GT(sent, 0);
  EXPECT_EQ(failure, "the page's markup is too tangled to be read in reasonable time");
}

}  // namespace
}  // namespace qm::test
