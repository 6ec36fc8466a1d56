#pragma once

namespace qm {

// The number of processors this process may run on (its CPU affinity), at least 1.
unsigned usableProcessors();

}  // namespace qm
