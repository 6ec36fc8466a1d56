#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace qm::test {

// The text of the std::runtime_error that action throws, or "" when it throws none.
inline std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

}  // namespace qm::test
