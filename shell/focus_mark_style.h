#pragma once

#include <QProxyStyle>

namespace qm {

// The application's style with a focus mark a person sees at a glance: a 2-pixel line in the
// highlight colour around the focused button's text and round the focused entry field, drawn
// whenever the widget has the focus (not only after a Tab, as some styles do), on every kind of
// widget that draws a focus frame.
class FocusMarkStyle : public QProxyStyle {
  Q_OBJECT

 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Puts FocusMarkStyle over the application's style, once; later calls change nothing.
void useFocusMarkStyle();

}  // namespace qm
