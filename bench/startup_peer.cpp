// The start-up peer: a program that links the text libraries quillmore-cli's text and folder
// commands need (ICU, libzip, pugixml, Gumbo), touches each so the linker keeps it, and prints a
// version line. bench/startup_bench.sh times it against `quillmore-cli --version`.
#include <gumbo.h>
#include <unicode/ucnv.h>
#include <zip.h>

#include <cstdio>
#include <pugixml.hpp>

int main(int argc, char**) {
  // Never true when run by the benchmark: the calls only keep the libraries linked.
  if (argc > 5) {
    pugi::xml_document document;
    document.load_string("<a/>");
    gumbo_destroy_output(&kGumboDefaultOptions, gumbo_parse("<p>"));
    std::printf("%s %s\n", zip_libzip_version(), ucnv_getDefaultName());
  }
  std::printf("startup-peer 1\n");
  return 0;
}
