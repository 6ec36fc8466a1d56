#pragma once

#include <functional>
#include <span>

#include "tools/operation.h"

namespace qm {

// Runs quillmore-cli with the operations of table: reads the command line with readArguments
// (the words after the program's name, as UTF-8; it throws std::runtime_error naming a word
// that is not text), runs the command on the console and returns the exit status. Nothing
// escapes: a failure the run does not handle is reported on stderr and ends it with status 1.
int runCommandLine(std::span<const Operation> table, const std::function<Arguments()>& readArguments);

}  // namespace qm
