#pragma once

#include <functional>

#include "shell/dialog_provider.h"

namespace qm {

class processing_bar;

// What every page shares with the window for the life of the program.
struct ShellContext {
  DialogProvider& dialogs;
  processing_bar& bar;
  // Starts one heartbeat after a completed run; the program starts a Threader.
  std::function<void()> startHeartbeat;
  // Set when the window has been closed; from then on no run may touch the window.
  bool windowClosed = false;
};

// Thrown out of a tool at its next touch of the window (a box or the bar) once the window has
// been closed. Not a std::exception, so the tools' own failure guards let it through.
struct WindowClosed {};

}  // namespace qm
