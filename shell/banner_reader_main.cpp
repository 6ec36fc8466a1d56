// quillmore-read-banner PATH [SCALED]: the banner reader the window program starts first thing
// (banner_reader.h). It reads the image at PATH scaled to kBannerWidth x kBannerHeight with a
// Lanczos filter and answers on its standard output with kBannerRead and the RGB bytes, row by
// row, or with kBannerRefused and why the image can't be read (exit status 1). Given SCALED (the
// build, for the banner it ships), it writes the answer for an image it could read to that file
// instead, followed by the image file's own bytes.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/imaging/image.h"
#include "platform/os/file_descriptor.h"
#include "shell/banner_reader.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: quillmore-read-banner PATH [SCALED]\n";
    return EXIT_FAILURE;
  }
  const bool forTheBuild = argc == 3;
  std::string answer;
  try {
    const qm::Pixels pixels = qm::readScaledRgb(argv[1], qm::kBannerWidth, qm::kBannerHeight);
    answer = qm::kBannerRead;
    answer.append(pixels.data.begin(), pixels.data.end());
  } catch (const std::exception& failure) {
    if (forTheBuild) {
      std::cerr << "quillmore-read-banner: " << failure.what() << "\n";
      return EXIT_FAILURE;
    }
    // The status tells the failure also when the window program is gone.
    static_cast<void>(qm::writeAllBytes(1, std::string(1, qm::kBannerRefused) + failure.what()));
    return EXIT_FAILURE;
  }
  if (!forTheBuild) return qm::writeAllBytes(1, answer) ? EXIT_SUCCESS : EXIT_FAILURE;
  std::ifstream image(argv[1], std::ios::binary);
  answer.append(std::istreambuf_iterator<char>(image), std::istreambuf_iterator<char>());
  std::ofstream scaled(argv[2], std::ios::binary | std::ios::trunc);
  scaled << answer;
  scaled.close();
  if (image.bad() || !scaled) {
    std::cerr << "quillmore-read-banner: cannot write " << argv[2] << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
