#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace qm {

struct HttpGetOptions {
  std::string userAgent;
  std::chrono::seconds connectTimeout{5};
  // The request ends when no byte has arrived for this long (counted from the last byte, or
  // from the start); a slow but steady answer goes on, up to overallTimeout.
  std::chrono::seconds stallTimeout{5};
  std::chrono::seconds overallTimeout{120};
  long maxRedirects = 30;
  std::size_t maxBytes = std::size_t{64} << 20;
  // Called on the calling thread every waitSlice while the request runs, whether or not
  // anything arrives. An exception it throws ends the request at once and leaves httpGet.
  std::function<void()> whileWaiting;
  std::chrono::milliseconds waitSlice{20};
};

struct HttpAnswer {
  long status = 0;  // the status code of the final answer, after any redirects
  std::string body;
};

// One HTTP GET of address, following redirects, unpacking compressed answers and verifying
// certificates against the system's trusted authorities. Only http and https are used, for
// the address and for every redirect; the address must name its scheme. Returns the final
// answer whatever its status. Throws std::runtime_error naming the address and what went wrong
// (no scheme, refused scheme, no such host, time-out, too many redirects, untrusted
// certificate, answer too large, an answer with no status line, ...).
HttpAnswer httpGet(const std::string& address, const HttpGetOptions& options);

// The status code with its standard reason phrase ("404 Not Found"), or the code alone for a
// code that has none.
std::string httpStatusText(long status);

}  // namespace qm
