#include "cli/cli_host.h"

#include <system_error>

#include "platform/os/interrupt.h"
#include "platform/os/terminal.h"
#include "platform/text/utf8.h"

namespace qm {

namespace {

// The text with line breaks as \n and each byte that is no UTF-8 (of a name that is no text) as
// \xhh.
std::string escapeLineBreaks(std::string_view text) {
  const std::string shown = escapeInvalidUtf8(text);
  std::string out;
  out.reserve(shown.size());
  for (char c : shown) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace

CliHost::CliHost() : stderrIsTerminal_(isTerminal(kStderr)), stdoutIsTerminal_(isTerminal(kStdout)) {}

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
  lastFlush_ = std::chrono::steady_clock::now();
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
    // A name that is no text in the locale is shown with its bytes as \xhh.
    if (isValidUtf8(line))
      out_.add(line);
    else
      out_.add(escapeInvalidUtf8(line));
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
  writeAll(kStderr, escapeInvalidUtf8(what) + "\n");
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

void CliHost::stopped(std::string_view title, std::string_view text) {
  runStopped_ = true;
  box("info", title, text);
}

void CliHost::checkStop() {
  if (interruptRequested()) throw StopRequested{};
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

bool CliHost::traceDue() const {
  return stdoutIsTerminal_ || std::chrono::steady_clock::now() - lastFlush_ >= kTracePause;
}

void CliHost::refreshBar() {
  if (traceDue()) flush();
  checkStop();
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
