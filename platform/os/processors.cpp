/*
 * Takes the affinity count, then the hardware count, then 1, since either count may be 0 for
 * unknown.
 */
#include "platform/os/processors.h"

#include <thread>

#include "platform/os/processors_system.h"

namespace qm {

unsigned usableProcessors() {
  const unsigned allowed = processorsInAffinity();
  if (allowed > 0) return allowed;
  const unsigned reported = std::thread::hardware_concurrency();
  return reported > 0 ? reported : 1;
}

}  // namespace qm
