#include "cli/cli_host.h"

#include <system_error>

#include "platform/os/terminal.h"

namespace qm {

namespace {

std::string escapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace

CliHost::CliHost() : stderrIsTerminal_(isTerminal(kStderr)) {}

CliHost::~CliHost() {
  try {
    flush();
    clearSpinner();
  } catch (const std::exception&) {
    // The console is gone; nothing is left to tell.
  }
}

void CliHost::flush() {
  if (traceFailed_) return;
  try {
    out_.flush();
  } catch (const std::system_error&) {
    traceFailed_ = true;
    throw;
  }
}

void CliHost::trace(std::string_view line) {
  if (traceFailed_) return;
  try {
    out_.add(line);
  } catch (const std::system_error&) {
    traceFailed_ = true;
    throw;
  }
}

void CliHost::reportFailure(std::string_view what) {
  try {
    flush();
  } catch (const std::system_error&) {
    // The trace cannot be written (a full disk, a closed pipe); the report still goes out.
  }
  clearSpinner();
  writeAll(kStderr, std::string(what) + "\n");
}

void CliHost::inform(std::string_view title, std::string_view text) { box("info", title, text); }

void CliHost::error(std::string_view title, std::string_view text) { box("error", title, text); }

void CliHost::failed(std::string_view title, std::string_view text) {
  runFailed_ = true;
  box("error", title, text);
}

void CliHost::refuse(BoxKind kind, std::string_view title, std::string_view text) {
  inputRefused_ = true;
  box(kind == BoxKind::error ? "error" : "info", title, text);
}

void CliHost::box(std::string_view kind, std::string_view title, std::string_view text) {
  flush();
  clearSpinner();
  writeAll(kStderr,
           "[" + std::string(kind) + "] " + std::string(title) + ": " + escapeLineBreaks(text) + "\n");
}

void CliHost::startBar() {
  if (barRunning_) return;
  barRunning_ = true;
  refreshBar();
}

void CliHost::refreshBar() {
  flush();
  if (!stderrIsTerminal_ || !barRunning_) return;
  static constexpr char kFrames[] = {'|', '/', '-', '\\'};
  writeAll(kStderr, std::string("\r") + kFrames[ticks_++ % 4]);
  spinnerShown_ = true;
}

void CliHost::stopBar() {
  flush();
  barRunning_ = false;
  clearSpinner();
}

void CliHost::clearSpinner() {
  if (!spinnerShown_) return;
  writeAll(kStderr, "\r \r");
  spinnerShown_ = false;
}

}  // namespace qm
