#pragma once

#include <chrono>
#include <cstddef>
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
};

// One HTTP GET of address, following redirects, unpacking compressed answers and verifying
// certificates against the system's trusted authorities. Only http and https are used, for
// the address and for every redirect; the address must name its scheme. Returns the body of
// the final answer whatever its status. Throws std::runtime_error naming the address and what
// went wrong (no scheme, refused scheme, no such host, time-out, too many redirects, untrusted
// certificate, answer too large, an answer with no status line, ...).
std::string httpGet(const std::string& address, const HttpGetOptions& options);

}  // namespace qm
