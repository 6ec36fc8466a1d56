#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The prefix of every console line and failure report of a preview.
inline constexpr std::string_view kPreviewPrefix = "[dry-run] ";

inline std::string prefixed(std::string_view text);

// The host a preview runs against: it passes everything on to host, with each console line and
// failure report prefixed "[dry-run] ", and never offers an undo (a preview moves nothing). A
// stop request reaches a preview as it reaches the run.
class PreviewHost : public ToolHost {
 public:
  explicit PreviewHost(ToolHost& host) : host_(host) {}

  void trace(std::string_view line) override { host_.trace(prefixed(line)); }
  void reportFailure(std::string_view what) override {
    host_.reportFailure(std::string(kPreviewPrefix) + std::string(what));
  }
  void inform(std::string_view title, std::string_view text) override { host_.inform(title, text); }
  void error(std::string_view title, std::string_view text) override { host_.error(title, text); }
  void failed(std::string_view title, std::string_view text) override { host_.failed(title, text); }
  void refuse(BoxKind kind, std::string_view title, std::string_view text) override {
    host_.refuse(kind, title, text);
  }
  void stopped(std::string_view title, std::string_view text) override { host_.stopped(title, text); }
  void checkStop() override { host_.checkStop(); }
  void startBar() override { host_.startBar(); }
  void refreshBar() override { host_.refreshBar(); }
  bool refreshRunsOtherWork() const override { return host_.refreshRunsOtherWork(); }
  void stopBar() override { host_.stopBar(); }

 private:
  ToolHost& host_;
};

// text with "[dry-run] " before each of its lines (a line break that ends text begins none).
inline std::string prefixed(std::string_view text) {
  std::string lines(kPreviewPrefix);
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines += text[i];
    if (text[i] == '\n' && i + 1 < text.size()) lines += kPreviewPrefix;
  }
  return lines;
}

// "1 file", "2 files": count and the noun for it.
inline std::string countOf(std::uintmax_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The closing line of a preview: "Preview: " + what the run would do, and, when the preview
// foresaw failures, what would fail.
inline std::string previewText(const std::string& wouldDo, const std::string& wouldFail = {}) {
  return "Preview: " + wouldDo + (wouldFail.empty() ? std::string() : "\n\nThe run would fail: " + wouldFail);
}

}  // namespace qm
