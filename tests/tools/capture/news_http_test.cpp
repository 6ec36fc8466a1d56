// How website talks HTTP: the request it sends, and the answers it accepts or refuses.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/failure_of.h"
#include "tests/support/loopback_server.h"
#include "tests/support/meddling_host.h"
#include "tests/support/raw_answer_server.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tools/capture/news_article.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

const std::string kArticle =
    "<span class=\"timestamp__date--published\">June 5</span>"
    "<div class=\"content-list-component yr-content-list-text text\">Caf\u00e9 \u201cnews\u201d</div>";
const std::string kArticleFile = "June 5\n\nCaf\u00e9 \u201cnews\u201d\n\n";

std::string gzip(const std::string& text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A site with the article at /article, the same behind n redirects at /hop/n, and a few
// misbehaving answers.
class NewsHttp : public testing::Test {
 protected:
  void SetUp() override { addRoutes(server_.http()); }

  void addRoutes(httplib::Server& http) {
    http.Get("/article", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      userAgent_ = request.get_header_value("User-Agent");
      response.set_content(kArticle, "text/html");
    });
    http.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      response.set_redirect(left <= 1 ? "/article" : "/hop/" + std::to_string(left - 1));
    });
    http.Get("/gzip", [](const httplib::Request& request, httplib::Response& response) {
      if (request.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) {
        response.set_content("<p>no gzip offered</p>", "text/html");
        return;
      }
      response.set_header("Content-Encoding", "gzip");
      response.set_content(gzip(kArticle), "text/html");
    });
    http.Get("/broken-gzip", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Encoding", "gzip");
      response.set_content("this is not gzip data", "text/html");
    });
    http.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content(kArticle, "text/html");
    });
    http.Get("/busy", [](const httplib::Request&, httplib::Response& response) {
      response.status = 503;
      response.set_content(kArticle, "text/html");
    });
    http.Get("/to-busy",
             [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/busy"); });
    http.Get("/teapot", [](const httplib::Request&, httplib::Response& response) {
      response.status = 418;
      response.set_content(kArticle, "text/html");
    });
    http.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<html><head><meta charset=\"windows-1252\"></head><body>" + kArticle + "</body></html>",
          "text/html; charset=ISO-8859-1");
    });
    http.Get("/broken-off", [](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(1000, "text/html", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("<p>only a", 9);
        return false;
      });
    });
    http.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/passwd");
    });
    // Sent as a type the server does not compress, so that each piece goes out as written.
    http.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [this](size_t, httplib::DataSink& sink) {
                                              sink.write("<p>abc", 6);
                                              waitUntilReleased(std::chrono::seconds(30));
                                              return false;
                                            });
    });
    // A date whose text comes a byte every 20 ms until the run has refreshed the window ten
    // times (or 3 s have passed).
    http.Get("/until-refreshed", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
            const std::string start = "<span class=\"timestamp__date--published\">";
            sink.write(start.data(), start.size());
            for (int i = 0; i < 150 && refreshes_ < 10; ++i) {
              if (waitUntilReleased(std::chrono::seconds(0)) || !sink.write("x", 1)) return false;
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            sink.write("</span>", 7);
            sink.done();
            return true;
          });
    });
    // A date whose text comes one byte every 2 seconds, for 12 seconds.
    http.Get("/trickle", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
            const std::string start = "<span class=\"timestamp__date--published\">";
            sink.write(start.data(), start.size());
            for (const char c : std::string("steady")) {
              if (waitUntilReleased(std::chrono::seconds(2))) return false;
              sink.write(&c, 1);
            }
            sink.write("</span>", 7);
            sink.done();
            return true;
          });
    });
  }

  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

  // Waits for the end of the test or for the time given; true at the end of the test.
  bool waitUntilReleased(std::chrono::seconds time) {
    std::unique_lock lock(mutex_);
    return released_.wait_for(lock, time, [this] { return release_; });
  }

  // Runs website on address and returns the exception's message ("" when it returned).
  std::string failureOf(const std::string& address) {
    return test::failureOf([&] { website(output_, address, host_); });
  }
  std::string written() const { return readFile(output_ + ".txt"); }
  // How many entries the test's folder holds.
  std::ptrdiff_t entries() const {
    return std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator());
  }

  TempDir dir_;
  std::string output_ = dir_ / "out";
  LoopbackServer server_;
  RecordingHost host_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::string userAgent_;
  std::atomic<int> refreshes_{0};
};

TEST_F(NewsHttp, SendsTheBrowserUserAgent) {
  server_.start();
  EXPECT_EQ(failureOf(server_.url("/article")), "");
  std::lock_guard lock(mutex_);
  EXPECT_EQ(userAgent_,
            "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2228.0 "
            "Safari/537.36");
}

TEST_F(NewsHttp, AcceptedAnswersAreReadAsTheArticle) {
  server_.start();
  // 30 redirects in a row, a gzip body, a page declaring another charset.
  for (const char* path : {"/hop/30", "/gzip", "/latin1"}) {
    RecordingHost host;
    website(output_, server_.url(path), host);
    EXPECT_EQ(written(), kArticleFile) << path;
    EXPECT_EQ(host.boxes().back(), "info: Website Text Extract: Operation Completed") << path;
  }
}

// An error page is read and saved like any other, but the run closes with an error box that
// names the status: what was saved is not the article asked for.
TEST_F(NewsHttp, ErrorStatusIsSavedAndClosesWithAFailedBox) {
  server_.start();
  for (const auto& [path, status] : std::vector<std::pair<std::string, std::string>>{
           {"/missing", "404 Not Found"}, {"/to-busy", "503 Service Unavailable"}, {"/teapot", "418"}}) {
    RecordingHost host;
    website(output_, server_.url(path), host);
    EXPECT_EQ(written(), kArticleFile) << path;
    EXPECT_EQ(host.boxes(), std::vector<std::string>{"failed: Website Text Extract: the server answered " +
                                                     status + "; its page was saved to " + output_ + ".txt"})
        << path;
  }
}

// A host whose refreshes the server's thread can count, and that looks at the output's folder
// at each of them.
class RefreshCountingHost : public RecordingHost {
 public:
  RefreshCountingHost(std::atomic<int>& refreshes, std::filesystem::path folder)
      : refreshes_(refreshes), folder_(std::move(folder)) {}
  void refreshBar() override {
    ++refreshes_;
    if (!fs::is_empty(folder_)) ++sawAFile;
    RecordingHost::refreshBar();
  }
  int sawAFile = 0;

 private:
  std::atomic<int>& refreshes_;
  std::filesystem::path folder_;
};

// The server finishes only once the run has refreshed the window ten times while waiting.
// Meanwhile nothing is in the output's folder, so a run killed then leaves nothing behind.
TEST_F(NewsHttp, WindowIsRefreshedWhileTheAnswerIsAwaited) {
  server_.start();
  RefreshCountingHost host(refreshes_, dir_.path());
  website(output_, server_.url("/until-refreshed"), host);
  EXPECT_GE(refreshes_.load(), 10);
  EXPECT_EQ(host.sawAFile, 0);
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"info: Website Text Extract: Operation Completed"});
  EXPECT_EQ(written().substr(0, 1), "x");
}

// A stop asked for while the answer is awaited ends the run at that refresh: no temporary file
// stays, and the file the article would have replaced is as it was.
TEST_F(NewsHttp, StopWhileTheAnswerIsAwaitedLeavesTheOlderFileAsItWas) {
  server_.start();
  writeFile(output_ + ".txt", "older");
  StoppingHost host(3);
  const std::string address = server_.url("/stall");
  website(output_, address, host);
  EXPECT_EQ(host.boxes(),
            std::vector<std::string>{"stopped: Website Text Extract: Stopped: the page at " + address +
                                     " had not come yet; nothing was written to " + output_ + ".txt"});
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(written(), "older");
}

struct Refusal {
  std::string path;
  std::string reason;
};

class NewsHttpRefusals : public NewsHttp, public testing::WithParamInterface<Refusal> {};

// A refused request leaves the run with the bar running, no box and no output file.
TEST_P(NewsHttpRefusals, EndTheRunWithNoOutput) {
  server_.start();
  const std::string address =
      GetParam().path.starts_with("/") ? server_.url(GetParam().path) : GetParam().path;
  const std::string message = failureOf(address);
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  EXPECT_NE(message.find(address), std::string::npos) << message;
  EXPECT_EQ(host_.eventsBesidesRefreshes(), std::vector<std::string>{"bar: start"});
  EXPECT_EQ(entries(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewsHttpRefusals,
    testing::Values(Refusal{"example", "names no scheme"}, Refusal{"   ", "names no scheme"},
                    Refusal{"www.example.com/news", "names no scheme"},
                    Refusal{"/hop/31", "too many redirects"}, Refusal{"/to-file", "refused scheme"},
                    Refusal{"ftp://127.0.0.1:1/x", "refused scheme"},
                    Refusal{"/broken-gzip", "cannot be unpacked"}, Refusal{"/broken-off", "broke off"},
                    Refusal{"/stall", "timed out: nothing arrived for 5 s"}));

// Each byte arrives within the time-out of the one before: the answer is read to its end.
TEST_F(NewsHttp, SlowButSteadyAnswerIsReadToTheEnd) {
  server_.start();
  EXPECT_EQ(failureOf(server_.url("/trickle")), "");
  EXPECT_EQ(written(), "steady\n\n");
  EXPECT_EQ(host_.boxes(), std::vector<std::string>{"info: Website Text Extract: Operation Completed"});
}

// What comes back is not HTTP, at once or after a redirect: said so, not taken for a refused
// scheme.
TEST_F(NewsHttp, AnswerWithoutAStatusLineIsRefusedAsNotHttp) {
  const RawAnswerServer raw("hello there\r\n\r\n<p>body</p>");
  server_.http().Get("/to-raw", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(raw.url("/news"));
  });
  server_.start();
  for (const std::string& address : {raw.url("/news"), server_.url("/to-raw")}) {
    RecordingHost host;
    const std::string message = test::failureOf([&] { website(output_, address, host); });
    EXPECT_NE(message.find("\"" + address + "\": the answer has no status line (it is not HTTP)"),
              std::string::npos)
        << message;
    EXPECT_EQ(host.eventsBesidesRefreshes(), std::vector<std::string>{"bar: start"});
    EXPECT_EQ(entries(), 0);
  }
}

// A self-signed certificate made for the test: not among the system's trusted authorities.
class SelfSignedCertificate {
 public:
  SelfSignedCertificate() {
    key_ = EVP_RSA_gen(2048);
    certificate_ = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate_, name);
    X509_sign(certificate_, key_, EVP_sha256());
  }
  ~SelfSignedCertificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
  }
  SelfSignedCertificate(const SelfSignedCertificate&) = delete;
  SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

  X509* certificate() const { return certificate_; }
  EVP_PKEY* key() const { return key_; }

 private:
  EVP_PKEY* key_ = nullptr;
  X509* certificate_ = nullptr;
};

TEST(NewsHttps, UntrustedCertificateIsRefused) {
  SelfSignedCertificate certificate;
  LoopbackServer server(std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()),
                        "https");
  bool served = false;
  server.http().Get("/article", [&](const httplib::Request&, httplib::Response& response) {
    served = true;
    response.set_content(kArticle, "text/html");
  });
  server.start();
  TempDir dir;
  RecordingHost host;
  try {
    website(dir / "out", server.url("/article"), host);
    ADD_FAILURE() << "the self-signed server was trusted";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("certificate is not trusted"), std::string::npos)
        << failure.what();
  }
  EXPECT_FALSE(served);
  EXPECT_FALSE(fs::exists(dir.path() / "out.txt"));
  EXPECT_EQ(host.eventsBesidesRefreshes(), std::vector<std::string>{"bar: start"});
}

}  // namespace
}  // namespace qm::test
