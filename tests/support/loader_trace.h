#pragma once

#include <string>

namespace qm::test {

// Whether the dynamic loader's LD_DEBUG=files trace shows it opening a file whose name starts
// with library ("file=/path/libvips.so.42 [0]; needed by ...").
bool loaderOpened(const std::string& trace, const std::string& library);

}  // namespace qm::test
