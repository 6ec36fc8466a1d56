#pragma once

// What processors.cpp needs of the platform: processors_posix.cpp and processors_windows.cpp
// define it.
namespace qm {

// How many processors the process's affinity mask allows, or 0 when it can't be read.
unsigned processorsInAffinity();

}  // namespace qm
