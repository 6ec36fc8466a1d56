/*
 * Fetches one web address with a blocking GET through libcurl and returns the body, or throws
 * std::runtime_error with a one-sentence reason. httpGet checks the address, sets up a handle for
 * this request alone and has curl pass the arriving bytes to collect, which gathers them in a
 * Download. After a failed transfer reasonFor words the reason from curl's code and the flag that
 * collect left there.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace qm {

namespace {

// Threads that arrive during the first call wait for it to finish. If it throws, the flag stays
// unset and the next request tries again.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("cannot initialise libcurl");
  });
}

// Whether address starts with "scheme://", the scheme being a letter followed by letters,
// digits, "+", "-" or ".". Without this check curl would guess "http" for a bare word.
bool namesAScheme(std::string_view address) {
  const std::size_t end = address.find("://");
  if (end == std::string_view::npos || end == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
  for (char c : address.substr(0, end)) {
    // Also turns down a bare host with "://" further along, say in its query, because of the "/"
    // or "?" before it. Other schemes such as ftp pass here and are refused by curl.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// tooLarge tells a body over the limit from other write failures, as curl reports both as
// CURLE_WRITE_ERROR.
struct Download {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
};

// Called by curl for each piece of the body. With a limit of 10 and 6 bytes held, a piece of 4 is
// kept, while one of 5 is refused whole.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto* download = static_cast<Download*>(target);
  const std::size_t bytes = size * count;
  if (download->body.size() + bytes > download->limit) {
    download->tooLarge = true;
    return 0;  // makes curl abort the transfer
  }
  download->body.append(data, bytes);
  return bytes;
}

std::string reasonFor(CURLcode code, const Download& download, const HttpGetOptions& options) {
  // Whole units of 1,048,576 bytes, rounded down: 11,000,000 is shown as 10 MB.
  const std::string megabytes = std::to_string(options.maxBytes >> 20) + " MB";
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "refused scheme: only http and https are fetched";
    case CURLE_URL_MALFORMAT:
      return "not a usable web address";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "no such host";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "no such proxy host";
    case CURLE_COULDNT_CONNECT:
      return "the server cannot be reached";
    case CURLE_OPERATION_TIMEDOUT:
      return "timed out";
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects (more than " + std::to_string(options.maxRedirects) + ")";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the server's certificate is not trusted";
    case CURLE_SSL_CONNECT_ERROR:
      return "the secure connection failed";
    case CURLE_BAD_CONTENT_ENCODING:
      return "the answer cannot be unpacked";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return "the answer broke off";
    case CURLE_FILESIZE_EXCEEDED:
      return "the answer is larger than " + megabytes;
    case CURLE_WRITE_ERROR:
      if (download.tooLarge) return "the answer is larger than " + megabytes;
      return "the answer cannot be kept";
    default:
      return curl_easy_strerror(code);
  }
}

}  // namespace

std::string httpGet(const std::string& address, const HttpGetOptions& options) {
  if (!namesAScheme(address)) {
    throw std::runtime_error("Cannot fetch \"" + address +
                             "\": not a web address (it names no scheme such as https://)");
  }
  initialiseCurlOnce();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("Cannot fetch \"" + address + "\": libcurl cannot start a request");

  Download download;
  download.limit = options.maxBytes;
  char detail[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects have their own list, so that an answer cannot lead curl on to another scheme.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  // curl_easy_setopt is variadic and reads a long here, hence the cast and the L on the constants.
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeout.count()));
  // Gives up when the speed stays under 1 byte a second for stallTimeout. No limit is set on the
  // total time, so a slow but steady download may finish.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeout.count()));
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Stops early when the server announces a larger size; collect enforces the limit when none is
  // announced.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  // Keeps curl from using signals for its timeouts, which is unsuitable with several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    std::string message = "Cannot fetch \"" + address + "\": " + reasonFor(code, download, options);
    // detail starts zeroed, so an empty first byte means that curl gave no further text.
    if (detail[0] != '\0') message += " (" + std::string(detail) + ")";
    throw std::runtime_error(message);
  }
  // body is a member, which a plain return would copy.
  return std::move(download.body);
}

}  // namespace qm
