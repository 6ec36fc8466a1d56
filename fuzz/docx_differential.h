#pragma once

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/formats/docx_html_strings.h"
#include "platform/text/text_wrap.h"
#include "tests/oracles/docx_to_html.h"
#include "tests/oracles/html_strings.h"

namespace qm::fuzz {

// Reads the document at path both ways that docxToText may take, straight from the walk and
// by parsing the converter's HTML, and aborts when they differ in any byte or when only one
// of them fails; then wraps the text as docxToText does. Only std::runtime_error may come out.
inline void checkDocxRoutes(const std::string& path) {
  std::string reference;
  bool referenceFailed = false;
  try {
    reference = oracle::joinedHtmlStrings(oracle::docxToHtml(path), "style");
  } catch (const std::runtime_error&) {
    referenceFailed = true;
  }
  std::string strings;
  try {
    strings = docxHtmlStrings(path);
  } catch (const std::runtime_error&) {
    if (!referenceFailed) {
      std::fputs("docxHtmlStrings failed where the HTML route read the document\n", stderr);
      std::abort();
    }
    throw;
  }
  if (referenceFailed || strings != reference) {
    std::fputs(referenceFailed ? "only the HTML route failed\n" : "the two routes differ\n", stderr);
    std::abort();
  }
  wrapText(strings, 70);
}

}  // namespace qm::fuzz
