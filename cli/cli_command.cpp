#include "cli/cli_command.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

#include "cli/cli_host.h"
#include "platform/os/console.h"
#include "platform/os/interrupt.h"
#include "tools/undo/undo.h"
#include "version.h"

namespace qm {

namespace {

std::string usage(std::span<const Operation> table) {
  std::string text =
      "usage: quillmore-cli COMMAND [--dry-run] [--] ARGUMENTS...\n"
      "       quillmore-cli --help | --version\n\ncommands:\n";
  for (const Operation& operation : table) {
    text += "  quillmore-cli " + std::string(operation.name) + " " + std::string(operation.usage) + "\n";
  }
  text += "  quillmore-cli undo [--list | RUN]\n";
  text += "\nAn empty argument (\"\") stands for a cancelled dialog.\n";
  text +=
      "--dry-run previews a run of any command but news: the same checks and console lines,\n"
      "each prefixed \"[dry-run] \", and a closing \"[info] TITLE: Preview: ...\" line with what it\n"
      "would do; nothing is created, moved, copied or written. Options come before the arguments;\n"
      "\"--\" ends them, so that an argument may begin with \"--\".\n";
  text +=
      "undo undoes the newest organize or search-words run not undone yet, or the run RUN;\n"
      "--list lists the kept runs (the last 20), newest first.\n";
  text +=
      "\nexit status: 0 the job returned and nothing failed, 3 it returned but some item failed\n"
      "(its [error] line says what), 4 it ended at one of its input checks and did nothing,\n"
      "1 it ended with a failure it does not handle, 2 wrong usage, 130 Ctrl+C stopped it.\n";
  text +=
      "\nCtrl+C stops a run between two items (files, entries, images or lines): what is done\n"
      "stays whole, no half-written file is left, and the closing line begins \"Stopped\" and\n"
      "says what was done; a second Ctrl+C ends the program at once.\n";
  return text;
}

// 1 when the trace could not be written (a failure the run did not handle, whoever caught
// it), 130 after Ctrl+C stopped the run, 4 after an input check, 3 after a handled failure, else 0.
int exitStatus(const CliHost& host) {
  if (host.traceFailed()) return 1;
  if (host.runStopped()) return 130;
  if (host.inputRefused()) return 4;
  return host.runFailed() ? 3 : 0;
}

// The operation's command line after the command: its options (--dry-run, and "--" ending them;
// any other word beginning with "--" is no option this program knows) and its arguments, which
// must not hold an option. False for wrong usage.
bool parseOperationWords(const Operation& operation, const Arguments& words, bool& preview,
                         Arguments& arguments) {
  preview = false;
  std::size_t first = 0;
  bool optionsEnded = false;
  for (; first < words.size() && words[first].starts_with("--"); ++first) {
    if (words[first] == "--") {
      ++first;
      optionsEnded = true;
      break;
    }
    if (words[first] != "--dry-run" || operation.preview == nullptr) return false;
    preview = true;
  }
  arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
  if (!optionsEnded && std::ranges::find(arguments, std::string("--dry-run")) != arguments.end()) {
    return false;
  }
  return arguments.size() == operation.arity;
}

// Runs the command line; a failure to write to the console ends it like any other failure.
int run(std::span<const Operation> table, const std::function<Arguments()>& readArguments, CliHost& host) {
  Arguments words;
  try {
    words = readArguments();
  } catch (const std::runtime_error& failure) {
    writeAll(kStderr, "quillmore-cli: " + std::string(failure.what()) + "\n\n" + usage(table));
    return 2;
  }
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
    writeAll(kStdout, usage(table));
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    writeAll(kStdout, std::string("quillmore-cli ") + kVersion + "\n");
    return 0;
  }
  if (!words.empty() && words[0] == "undo" && words.size() <= 2) {
    if (words.size() == 2 && words[1] == "--list") {
      listRuns(host);
    } else if (words.size() == 2 && words[1].starts_with("-")) {
      writeAll(kStderr, usage(table));
      return 2;
    } else {
      undoRun(words.size() == 2 ? words[1] : std::string(), host);
    }
    host.flush();
    return exitStatus(host);
  }
  const auto operation = words.empty() ? table.end() : std::ranges::find(table, words[0], &Operation::name);
  bool preview = false;
  Arguments arguments;
  if (operation == table.end() ||
      !parseOperationWords(*operation, Arguments(words.begin() + 1, words.end()), preview, arguments)) {
    writeAll(kStderr, usage(table));
    return 2;
  }
  // Only a tool's run stops at Ctrl+C; anything else ends there as by default.
  catchInterrupt();
  try {
    (preview ? operation->preview : operation->run)(arguments, host);
  } catch (const StopRequested&) {
    // A tool that closes no stop of its own was stopped between two of its items.
    host.stopBar();
    host.stopped(operation->title, "Stopped");
  }
  host.flush();
  return exitStatus(host);
}

}  // namespace

int runCommandLine(std::span<const Operation> table, const std::function<Arguments()>& readArguments) {
  try {
    openClosedStandardStreams();
  } catch (const std::exception& failure) {
    try {
      writeAll(kStderr, std::string("quillmore-cli: ") + failure.what() + "\n");
    } catch (const std::exception&) {
      // The error stream is closed too; the status is all that is left to tell.
    }
    return 1;
  }
  ignoreBrokenPipes();
  CliHost host;
  try {
    return run(table, readArguments, host);
  } catch (const std::exception& failure) {
    try {
      host.reportFailure(failure.what());
    } catch (const std::exception&) {
      // The error stream is gone too; the status is all that is left to tell.
    }
    return 1;
  }
}

}  // namespace qm
