#pragma once

// A TCP server on 127.0.0.1 at a port the system picks that answers every connection with the
// same bytes, whatever was asked, and closes it: for answers that an HTTP server library would
// never send. The bytes go out at once, or one at a time with a pause before each. Serves from
// its own thread for the life of the object.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace qm::test {

class RawAnswerServer {
 public:
  explicit RawAnswerServer(std::string answer, std::chrono::milliseconds pauseBeforeEachByte = {})
      : answer_(std::move(answer)), pause_(pauseBeforeEachByte) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (listener_ >= 0) ::close(listener_);
      throw std::runtime_error("cannot listen on a loopback port");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawAnswerServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  RawAnswerServer(const RawAnswerServer&) = delete;
  RawAnswerServer& operator=(const RawAnswerServer&) = delete;

  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      char request[4096];
      (void)::recv(connection, request, sizeof request, 0);
      if (pause_.count() == 0) {
        (void)::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      } else {
        for (std::size_t i = 0; i < answer_.size() && !stop_; ++i) {
          std::this_thread::sleep_for(pause_);
          if (::send(connection, &answer_[i], 1, MSG_NOSIGNAL) != 1) break;
        }
      }
      ::close(connection);
    }
  }

  std::string answer_;
  std::chrono::milliseconds pause_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qm::test
