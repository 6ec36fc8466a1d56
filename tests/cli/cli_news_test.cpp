#include <gtest/gtest.h>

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
  EXPECT_EQ(readFile(dir.path() / "saved.txt"), "");
  EXPECT_NE(result.err.find("\"example\""), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("[info]"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qm::test
