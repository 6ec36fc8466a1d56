// Any bytes as a fetched page through the news extraction, in this process (the news tool runs
// it in its page reader), written as UTF-8 and as ASCII: std::runtime_error (a character ASCII
// can't hold) is the only acceptable failure.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz/null_host.h"
#include "tools/capture/news_article.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  qm::fuzz::NullHost host;
  for (const char* encoding : {"UTF-8", "US-ASCII"}) {
    qm::TextWriter file([](std::string_view) {}, encoding, qm::Unencodable::kRefuse);
    try {
      qm::articlePieces(page, qm::articleWriter(file, host));
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
