#pragma once

namespace qm {

// How many processors this process may run on (its affinity mask, so `taskset` limits it);
// at least 1.
unsigned usableProcessors();

}  // namespace qm
