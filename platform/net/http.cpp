#include "platform/net/http.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace qm {

namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("cannot initialise libcurl");
  });
}

constexpr const char* kRefusedScheme = "refused scheme: only http and https are fetched";

// Whether address names http or https, in any case.
bool namesHttp(std::string_view address) {
  std::string scheme(address.substr(0, address.find("://")));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

// Whether address starts with "scheme://", the scheme being a letter followed by letters,
// digits, "+", "-" or ".". Without this check curl would guess "http" for a bare word.
bool namesAScheme(std::string_view address) {
  const std::size_t end = address.find("://");
  if (end == std::string_view::npos || end == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
  for (char c : address.substr(0, end)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

struct Download {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  std::chrono::steady_clock::duration stallTimeout{};
  std::chrono::steady_clock::time_point lastArrival;
  curl_off_t lastCount = 0;  // the bytes of the answer counted at the last arrival
  bool stalled = false;
};

// Marks that bytes of the answer have just arrived.
void arrived(Download& download) { download.lastArrival = std::chrono::steady_clock::now(); }

// Called by curl at least once a second while the request runs: ends it once no byte has
// arrived for the stall time-out. A change in the count of bytes received (a new answer after a
// redirect starts again from 0) is an arrival.
int watchArrivals(void* target, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* download = static_cast<Download*>(target);
  if (received != download->lastCount) {
    download->lastCount = received;
    arrived(*download);
    return 0;
  }
  if (std::chrono::steady_clock::now() - download->lastArrival < download->stallTimeout) return 0;
  download->stalled = true;
  return 1;  // makes curl abort the transfer
}

// Each header line of each answer is an arrival too.
std::size_t watchHeader(char*, std::size_t size, std::size_t count, void* target) {
  arrived(*static_cast<Download*>(target));
  return size * count;
}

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

std::string reasonFor(CURLcode code, long status, const Download& download, const HttpGetOptions& options) {
  const std::string megabytes = std::to_string(options.maxBytes >> 20) + " MB";
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The address itself is http or https (checked before), so this is a redirect to another
      // scheme, or an answer that is not HTTP at all.
      if (status >= 300 && status < 400) return kRefusedScheme;
      return "the answer has no status line (it is not HTTP)";
    case CURLE_ABORTED_BY_CALLBACK:
      if (download.stalled)
        return "timed out: nothing arrived for " +
               std::to_string(
                   std::chrono::duration_cast<std::chrono::seconds>(options.stallTimeout).count()) +
               " s";
      return curl_easy_strerror(code);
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
  if (!namesHttp(address)) throw std::runtime_error("Cannot fetch \"" + address + "\": " + kRefusedScheme);
  initialiseCurlOnce();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("Cannot fetch \"" + address + "\": libcurl cannot start a request");

  Download download;
  download.limit = options.maxBytes;
  download.stallTimeout = options.stallTimeout;
  char detail[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(options.overallTimeout.count()));
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchArrivals);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &download);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, watchHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &download);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

  download.lastArrival = std::chrono::steady_clock::now();
  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    std::string message = "Cannot fetch \"" + address + "\": " + reasonFor(code, status, download, options);
    // The stall is ours to tell; curl would only say that it was aborted.
    if (detail[0] != '\0' && !download.stalled) message += " (" + std::string(detail) + ")";
    throw std::runtime_error(message);
  }
  return std::move(download.body);
}

}  // namespace qm
