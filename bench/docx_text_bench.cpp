// Times docxToText in this process over the .docx files given, as many rounds as asked, and
// prints the fastest round: "files N chars C seconds S". With --peak it converts one file and
// prints the process's peak resident memory instead: "peak_rss_kb K" (Linux).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/text/docx_text.h"

namespace {

long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--peak") {
    const std::string text = qm::docxToText(args[1]);
    std::cout << "chars " << text.size() << " peak_rss_kb " << peakResidentKilobytes() << "\n";
    return 0;
  }
  int rounds = 3;
  if (args.size() >= 2 && args[0] == "--rounds") {
    rounds = std::max(1, std::atoi(args[1].c_str()));
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    std::cerr << "usage: docx_text_bench [--rounds N] FILE... | --peak FILE\n";
    return 2;
  }
  double best = 1e300;
  std::size_t chars = 0;
  for (int round = 0; round < rounds; ++round) {
    chars = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : args) chars += qm::docxToText(path).size();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::cout << "files " << args.size() << " chars " << chars << " seconds " << best << "\n";
  return 0;
}
