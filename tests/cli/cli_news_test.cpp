/*
 * Runs the news command of quillmore-cli on pages handed out by a local HTTP server and checks the
 * exit status, the output streams and the saved article. A case that needs a page registers its
 * route, starts the server and then runs the tool with a temporary folder as working directory, so
 * the relative name given for the article lands there. Status 1 goes with a run that saves no new
 * article, status 3 with one that reports an error but still saves the page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/cli_run.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

TEST(CliNews, SavesTheArticleAndWritesTheTrace) {
  LoopbackServer server;
  server.http().Get("/story", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        "<h1 class=\"headline__title\">Title</h1>\n<h2>Sub</h2>"
        "<div class=\"content-list-component yr-content-list-text text\"><p>Body</p></div>",
        "text/html");
  });
  server.start();
  TempDir dir;

  const CliResult result = runCli({"news", "saved", server.url("/story")}, dir.path());

  EXPECT_EQ(result.status, 0);
  // File and trace lay out the same pieces differently. The file runs the two headings together,
  // then has a blank line and the body; the trace gives each heading its own line and ends with
  // the body blocks as markup in brackets.
  EXPECT_EQ(readFile(dir.path() / "saved.txt"), "TitleSub\n\nBody\n\n");
  EXPECT_EQ(result.out,
            "Title\nSub\nBody\n\n[<div class=\"content-list-component yr-content-list-text "
            "text\"><p>Body</p></div>]\n");
  EXPECT_EQ(result.err, "[info] Website Text Extract: Operation Completed\n");
}

TEST(CliNews, AnAddressWithoutSchemeEndsWithAFailure) {
  TempDir dir;
  const CliResult result = runCli({"news", "saved", "example"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "saved.txt"));
  EXPECT_NE(result.err.find("\"example\""), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
}

// The page of an error status is saved, and the run ends as one in which something failed.
TEST(CliNews, AnErrorStatusSavesThePageAndExitsWith3) {
  LoopbackServer server;
  server.http().Get("/gone", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("<span class=\"timestamp__date--published\">Not here</span>", "text/html");
  });
  server.start();
  TempDir dir;

  // A name that already ends in .txt is kept as it is, while plain "saved" gets the extension, so
  // both lead to saved.txt.
  const CliResult result = runCli({"news", "saved.txt", server.url("/gone")}, dir.path());

  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(readFile(dir.path() / "saved.txt"), "Not here\n\n");
  // The page has no body block, so the bracketed list is empty.
  EXPECT_EQ(result.out, "Not here\n[]\n");
  EXPECT_EQ(result.err,
            "[error] Website Text Extract: the server answered 404 Not Found; its page was saved to "
            "saved.txt\n");
}

// A character the locale's encoding can't hold ends the run; the article it was writing is
// not left behind, and the older article stays as it was.
TEST(CliNewsInLatin1, ACharacterTheEncodingCannotHoldLeavesTheOldArticle) {
  TempDir locales;
  const std::optional<std::string> environment = singleByteLocale(locales, "ISO-8859-1");
  if (!environment) GTEST_SKIP() << "localedef cannot build the locale (Debian package locales)";
  LoopbackServer server;
  server.http().Get("/euro", [](const httplib::Request&, httplib::Response& response) {
    // ISO-8859-1 has é but no euro sign, so the date can be encoded and only the body after it
    // cannot.
    response.set_content(
        "<span class=\"timestamp__date--published\">caf\u00e9</span>"
        "<div class=\"content-list-component yr-content-list-text text\">5 \u20ac</div>",
        "text/html");
  });
  server.start();
  TempDir dir;
  writeFile(dir.path() / "saved.txt", "old article");

  const CliResult result = runCli({"news", "saved", server.url("/euro")}, dir.path(), *environment);

  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("ISO-8859-1"), std::string::npos) << result.err;
  EXPECT_EQ(readFile(dir.path() / "saved.txt"), "old article");
  // The one entry is saved.txt; a partial article left under another name would make it two.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
}

}  // namespace
}  // namespace qm::test
