#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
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

std::string cannotFetch(const std::string& address, const std::string& reason) {
  return "Cannot fetch \"" + address + "\": " + reason;
}

struct Download {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  std::chrono::steady_clock::time_point lastArrival;
  bool stalled = false;
};

// Marks that bytes of the answer have just arrived.
void arrived(Download& download) { download.lastArrival = std::chrono::steady_clock::now(); }

// Each header line of each answer is an arrival too.
std::size_t watchHeader(char*, std::size_t size, std::size_t count, void* target) {
  arrived(*static_cast<Download*>(target));
  return size * count;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto* download = static_cast<Download*>(target);
  arrived(*download);
  const std::size_t bytes = size * count;
  if (download->body.size() + bytes > download->limit) {
    download->tooLarge = true;
    return 0;  // makes curl abort the transfer
  }
  download->body.append(data, bytes);
  return bytes;
}

// One request driven through a multi handle, so that the caller gets control back every
// slice of time however slowly the answer comes.
class Transfer {
 public:
  Transfer(CURL* easy, const std::string& address)
      : easy_(easy), multi_(curl_multi_init()), address_(address) {
    if (multi_ == nullptr || curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
      if (multi_ != nullptr) curl_multi_cleanup(multi_);
      throw std::runtime_error(cannotFetch(address_, "libcurl cannot start a request"));
    }
  }
  ~Transfer() {
    curl_multi_remove_handle(multi_, easy_);
    curl_multi_cleanup(multi_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Runs the request to its end and returns curl's result. Any event on the request's
  // sockets is an arrival (a header line may come a byte at a time); once nothing has arrived
  // for the stall time-out the request ends as stalled. options.whileWaiting is called every
  // waitSlice; what it throws leaves here, the request unfinished.
  CURLcode run(Download& download, const HttpGetOptions& options) {
    const auto slice = std::chrono::duration_cast<std::chrono::steady_clock::duration>(options.waitSlice);
    const auto stall = std::chrono::duration_cast<std::chrono::steady_clock::duration>(options.stallTimeout);
    auto lastCall = std::chrono::steady_clock::now();
    download.lastArrival = lastCall;
    int running = 0;
    check(curl_multi_perform(multi_, &running));
    while (running > 0) {
      // Waits until something happens or the caller's next turn is due. Polling first after
      // the caller's turn: what came meanwhile is seen as an arrival before curl takes it in.
      const auto untilTurn = std::chrono::duration_cast<std::chrono::milliseconds>(
          lastCall + slice - std::chrono::steady_clock::now());
      int events = 0;
      check(curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::max<long long>(untilTurn.count(), 0)),
                            &events));
      // A stall is told only by a poll that found nothing, so time this process was kept
      // from running never counts as the server's silence.
      if (events > 0) {
        arrived(download);
      } else if (std::chrono::steady_clock::now() - download.lastArrival >= stall) {
        download.stalled = true;
        return CURLE_ABORTED_BY_CALLBACK;
      }
      check(curl_multi_perform(multi_, &running));
      if (running == 0) break;
      const auto now = std::chrono::steady_clock::now();
      if (options.whileWaiting && now - lastCall >= slice) {
        options.whileWaiting();
        lastCall = std::chrono::steady_clock::now();
      }
    }
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    return CURLE_OK;
  }

 private:
  void check(CURLMcode code) const {
    if (code != CURLM_OK) throw std::runtime_error(cannotFetch(address_, curl_multi_strerror(code)));
  }

  CURL* easy_;
  CURLM* multi_;
  const std::string& address_;
};

std::string reasonFor(CURLcode code, const char* lastAddress, const Download& download,
                      const HttpGetOptions& options) {
  const std::string megabytes = std::to_string(options.maxBytes >> 20) + " MB";
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The address itself is http or https (checked before), so this is a redirect to another
      // scheme, or an answer that is not HTTP at all.
      if (lastAddress != nullptr && !namesHttp(lastAddress)) return kRefusedScheme;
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

HttpAnswer httpGet(const std::string& address, const HttpGetOptions& options) {
  if (!namesAScheme(address))
    throw std::runtime_error(cannotFetch(address, "not a web address (it names no scheme such as https://)"));
  if (!namesHttp(address)) throw std::runtime_error(cannotFetch(address, kRefusedScheme));
  initialiseCurlOnce();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error(cannotFetch(address, "libcurl cannot start a request"));

  Download download;
  download.limit = options.maxBytes;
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
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, watchHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &download);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

  CURLcode code = CURLE_OK;
  {
    Transfer transfer(handle, address);
    code = transfer.run(download, options);
  }
  if (code != CURLE_OK) {
    const char* lastAddress = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &lastAddress);
    std::string message = cannotFetch(address, reasonFor(code, lastAddress, download, options));
    // The stall is ours to tell; curl would only say that it was aborted.
    if (detail[0] != '\0' && !download.stalled) message += " (" + std::string(detail) + ")";
    throw std::runtime_error(message);
  }
  HttpAnswer answer;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(download.body);
  return answer;
}

std::string httpStatusText(long status) {
  static const std::map<long, std::string_view> kReasons{
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Content Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Content"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {511, "Network Authentication Required"},
  };
  const auto found = kReasons.find(status);
  if (found == kReasons.end()) return std::to_string(status);
  return std::to_string(status) + " " + std::string(found->second);
}

}  // namespace qm
