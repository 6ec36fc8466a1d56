// Times docxToText in this process over the .docx files given, as many rounds as asked, and
// prints the fastest round: "files N chars C seconds S". With --peak it converts one file and
// prints the process's peak resident memory instead: "peak_rss_kb K" (Linux). With --compare it
// reads each file both ways that docxToText may take (straight from the converter's walk, and
// by parsing the converter's HTML), prints "same N differ D" and fails when any differs.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/formats/docx_html_strings.h"
#include "tests/oracles/docx_to_html.h"
#include "tests/oracles/html_strings.h"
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
  if (!args.empty() && args[0] == "--compare") {
    int same = 0;
    int differ = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (qm::oracle::joinedHtmlStrings(qm::oracle::docxToHtml(args[i]), "style") ==
          qm::docxHtmlStrings(args[i])) {
        ++same;
      } else {
        ++differ;
        std::cerr << "the two routes differ on " << args[i] << "\n";
      }
    }
    std::cout << "same " << same << " differ " << differ << "\n";
    return differ == 0 ? 0 : 1;
  }
  int rounds = 3;
  if (args.size() >= 2 && args[0] == "--rounds") {
    rounds = std::max(1, std::atoi(args[1].c_str()));
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    std::cerr << "usage: docx_text_bench [--rounds N] FILE... | --peak FILE | --compare FILE...\n";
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
