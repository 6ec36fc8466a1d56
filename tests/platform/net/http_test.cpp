#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/failure_of.h"
#include "tests/support/loopback_server.h"
#include "tests/support/raw_answer_server.h"

namespace qm::test {
namespace {

// Runs httpGet and returns the exception's message ("" when it returned).
std::string httpFailureOf(const std::string& address, const HttpGetOptions& options) {
  return test::failureOf([&] { httpGet(address, options); });
}

TEST(Http, AnswerLargerThanTheLimitIsRefused) {
  LoopbackServer server;
  const std::string big(5000, 'x');
  server.http().Get("/sized", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(big, "application/octet-stream");
  });
  server.http().Get("/chunked", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      sink.write(big.data(), big.size());
      sink.done();
      return true;
    });
  });
  server.start();
  HttpGetOptions options;
  options.maxBytes = 4999;
  for (const char* path : {"/sized", "/chunked"}) {
    const std::string message = httpFailureOf(server.url(path), options);
    EXPECT_NE(message.find("larger than"), std::string::npos) << path << ": " << message;
  }
  options.maxBytes = 5000;
  EXPECT_EQ(httpGet(server.url("/sized"), options).body, big);
  EXPECT_EQ(httpGet(server.url("/chunked"), options).body, big);
}

// Every byte is an arrival, also one of a header line that is not yet complete.
TEST(Http, HeaderLineComingAByteAtATimeIsNoStall) {
  // 150 ms between bytes: the header takes 2.7 s, longer than the stall time-out, and no gap
  // comes near it even on a busy machine.
  const RawAnswerServer server("HTTP/1.0 200 OK\r\n\r\nok", std::chrono::milliseconds(150));
  HttpGetOptions options;
  options.stallTimeout = std::chrono::seconds(2);
  const HttpAnswer answer = httpGet(server.url("/"), options);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "ok");
}

// The caller gets control while the answer is awaited, and what it throws ends the request
// there, however long the server would go on.
TEST(Http, WhatTheWaitingCallThrowsEndsTheRequest) {
  struct Stop {};
  const RawAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x'),
                               std::chrono::milliseconds(100));
  HttpGetOptions options;
  int calls = 0;
  options.whileWaiting = [&] {
    if (++calls == 5) throw Stop{};
  };
  EXPECT_THROW(httpGet(server.url("/"), options), Stop);
  EXPECT_EQ(calls, 5);
}

TEST(Http, StatusTextHasTheStandardReasonPhrase) {
  EXPECT_EQ(httpStatusText(404), "404 Not Found");
  EXPECT_EQ(httpStatusText(503), "503 Service Unavailable");
  EXPECT_EQ(httpStatusText(499), "499");
}

// Bytes that keep coming, each well within the stall time-out, still end at the overall limit.
TEST(Http, SteadyAnswerEndsAtTheOverallLimit) {
  LoopbackServer server;
  std::atomic<bool> done{false};
  server.http().Get("/endless", [&](const httplib::Request&, httplib::Response& response) {
    // A type the server does not compress, so that each byte goes out as written.
    response.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 100 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sink.write("x", 1);
      }
      return false;
    });
  });
  server.start();
  HttpGetOptions options;
  options.overallTimeout = std::chrono::seconds(2);
  const std::string message = httpFailureOf(server.url("/endless"), options);
  done = true;
  EXPECT_NE(message.find(": timed out (Operation timed out after"), std::string::npos) << message;
}

TEST(Http, AddressMustNameHttpOrHttps) {
  const HttpGetOptions options;
  for (const std::string address :
       {"example.com", "", " http://127.0.0.1/", "1http://x/", "://x", "ht tp://x/", "localhost:80/x"}) {
    EXPECT_NE(httpFailureOf(address, options).find("names no scheme"), std::string::npos) << address;
  }
  for (const std::string address :
       {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "dict://x/"}) {
    EXPECT_NE(httpFailureOf(address, options).find("refused scheme"), std::string::npos) << address;
  }
}

TEST(Http, ClosedPortIsUnreachable) {
  LoopbackServer server;
  server.start();
  const std::string address = server.url("/");
  server.http().stop();
  const std::string message = httpFailureOf(address, HttpGetOptions{});
  EXPECT_NE(message.find("cannot be reached"), std::string::npos) << message;
  EXPECT_NE(message.find(address), std::string::npos) << message;
}

}  // namespace
}  // namespace qm::test
