#pragma once

#include <QImage>
#include <QLabel>

#include "platform/imaging/image.h"
#include "shell/banner_reader.h"

namespace qm {

// The pixels of an 8-bit RGB image as a QImage of its own.
QImage toImage(const Pixels& pixels);

// The banner: as wide as the window, kBannerHeight high, its image centred (cut at both sides
// when the window is narrower than the image). Empty until it is given its image, so the window
// can be built while the image is read.
class Banner : public QLabel {
  Q_OBJECT

 public:
  explicit Banner(QWidget* parent);

  // Shows image, which is kBannerHeight high.
  void setImage(const QImage& image);
};

}  // namespace qm
