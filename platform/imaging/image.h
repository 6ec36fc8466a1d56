#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Decoded 8-bit pixels, row-major, bands interleaved (1 grey, 3 RGB).
struct Pixels {
  int width = 0;
  int height = 0;
  int bands = 0;
  std::vector<unsigned char> data;
};

// Starts the image library, which otherwise starts at the first read (it takes some 30 ms).
// Safe to call from any thread, any number of times. Throws std::runtime_error when the library
// can't be started; a later call tries again.
void startImageLibrary();

// Reads an image file (JPEG, PNG or any other format the image library knows) scaled to
// exactly width x height, aspect ratio not kept, with a Lanczos filter, as 8-bit RGB.
// Throws std::runtime_error naming the path when the file is missing or not an image.
Pixels readScaledRgb(const std::string& path, int width, int height);

// The size of the pixels readImagePixels gives for an image file, from the file's header alone.
struct ImageShape {
  int width = 0;
  int height = 0;
  int bands = 0;
};

// Reads the shape of an image file without decoding its pixels. Throws std::runtime_error
// naming the path when the file is missing or not an image.
ImageShape readImageShape(const std::string& path);

// Reads an image file as 8-bit grey or RGB pixels, flattening any alpha onto white. Refuses,
// before decoding, an image of more than maxPixels pixels. Throws std::runtime_error naming the
// path when the file is missing, not an image, or too large.
Pixels readImagePixels(const std::string& path, std::int64_t maxPixels);

}  // namespace qm
