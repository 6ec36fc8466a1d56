#pragma once

#include <string_view>

#include "tools/host.h"

namespace qm::fuzz {

// A host that drops everything: the fuzz targets look only for crashes, hangs and leaks.
class NullHost : public ToolHost {
 public:
  void trace(std::string_view) override {}
  void reportFailure(std::string_view) override {}
  void inform(std::string_view, std::string_view) override {}
  void error(std::string_view, std::string_view) override {}
  void failed(std::string_view, std::string_view) override {}
  void refuse(BoxKind, std::string_view, std::string_view) override {}
  void startBar() override {}
  void refreshBar() override {}
  void stopBar() override {}
};

}  // namespace qm::fuzz
