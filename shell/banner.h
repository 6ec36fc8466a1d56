#pragma once

#include <QImage>
#include <QLabel>

#include "platform/imaging/image.h"

namespace qm {

// The pixels of an 8-bit RGB image as a QImage of its own.
QImage toImage(const Pixels& pixels);

// The banner: as wide as the window, its image centred (cut at both sides when the window is
// narrower than the image), as high as the image.
class Banner : public QLabel {
  Q_OBJECT

 public:
  Banner(const QImage& image, QWidget* parent);
};

}  // namespace qm
