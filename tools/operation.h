#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host.h"

namespace qm {

// An operation's arguments, in the operation's own order: what quillmore-cli is given after the
// command, and what a page gathers from its rows.
using Arguments = std::vector<std::string>;

// One tool's operation as both programs reach it.
struct Operation {
  // The quillmore-cli command.
  std::string_view name;
  // The argument names, space separated, in run's order: the CLI's usage text.
  std::string_view usage;
  // How many arguments run takes.
  std::size_t arity;
  // The tool's title: the title of the box a run ending with an unhandled failure shows.
  std::string_view title;
  // Runs the operation; arguments holds exactly arity texts.
  void (*run)(const Arguments& arguments, ToolHost& host);
  // What run would do with the same arguments, with nothing changed (quillmore-cli COMMAND
  // --dry-run); nullptr for an operation that has no preview.
  void (*preview)(const Arguments& arguments, ToolHost& host) = nullptr;
};

}  // namespace qm
