// Any bytes as an HTML page through every reading the news tool makes of it: the node walk,
// attributes and classes, text, re-serialisation and removal. A crash, a hang, an input slower than the
// fuzzer's time limit or a leak is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/formats/html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::HtmlDocument document(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const qm::HtmlNode& node : document.nodes()) {
    (void)node.tagName();
    (void)node.attribute("class");
    (void)node.classes();
    (void)node.value();
    (void)node.parent();
    (void)node.nextSibling();
  }
  (void)document.root().outerHtml();
  (void)document.root().text();
  for (const qm::HtmlNode& paragraph : document.elements("p")) (void)paragraph.outerHtml();
  for (const qm::HtmlNode& script : document.elements("script")) document.remove(script);
  for (const qm::HtmlNode& division : document.elements("div")) {
    if (division.hasClass("ad")) document.remove(division);
  }
  (void)document.root().text();
  return 0;
}
