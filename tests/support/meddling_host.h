#pragma once

#include <functional>
#include <utility>

#include "tests/support/recording_host.h"

namespace qm::test {

// A recording host that plays another program changing the disk during a run: at each
// refresh of the bar it calls the hook with the refresh's number (from 1). The operations
// refresh the bar once per entry, after listing the folder, so the hook lands between the
// listing and the work on an entry.
class MeddlingHost : public RecordingHost {
 public:
  explicit MeddlingHost(std::function<void(int)> onRefresh) : onRefresh_(std::move(onRefresh)) {}
  void refreshBar() override {
    RecordingHost::refreshBar();
    onRefresh_(++refreshes_);
  }

 private:
  std::function<void(int)> onRefresh_;
  int refreshes_ = 0;
};

// A recording host on which a stop is asked for as Ctrl+C asks quillmore-cli for one: the
// stopAt-th stop check (from 1) and every later one throws StopRequested. Each refresh of the
// bar is a stop check too, as in quillmore-cli.
class StoppingHost : public RecordingHost {
 public:
  explicit StoppingHost(int stopAt) : stopAt_(stopAt) {}
  void checkStop() override {
    if (++checks_ >= stopAt_) throw StopRequested{};
  }
  void refreshBar() override {
    RecordingHost::refreshBar();
    checkStop();
  }
  // How many stop checks the run made, refreshes included.
  int checks() const { return checks_; }

 private:
  int stopAt_;
  int checks_ = 0;
};

}  // namespace qm::test
