/*
 * Copies RGB pixels into a QImage and shows it in a fixed-height label.
 */
#include "shell/banner.h"

#include <QPixmap>
#include <stdexcept>

namespace qm {

QImage toImage(const Pixels& pixels) {
  if (pixels.bands != 3) throw std::invalid_argument("the banner must be an RGB image");
  // This QImage constructor only borrows pixels.data; copy() gives the result memory of its own.
  return QImage(pixels.data.data(), pixels.width, pixels.height, pixels.width * 3, QImage::Format_RGB888)
      .copy();
}

Banner::Banner(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  // Ignored keeps the pixmap's width from limiting how narrow the window gets.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(kBannerHeight);
}

void Banner::setImage(const QImage& image) { setPixmap(QPixmap::fromImage(image)); }

}  // namespace qm
