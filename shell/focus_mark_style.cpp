#include "shell/focus_mark_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace qm {

namespace {

constexpr int kMarkWidth = 2;
// The space between a button's outer edge and its mark, for its frame.
constexpr int kButtonInset = 2;

// A kMarkWidth-pixel frame just inside rect.
void drawMark(QPainter& painter, const QRect& rect, const QPalette& palette) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(palette.color(QPalette::Active, QPalette::Highlight), kMarkWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen of even width is centred on the path: half of it falls inside.
  painter.drawRect(
      QRectF(rect).adjusted(kMarkWidth / 2.0, kMarkWidth / 2.0, -kMarkWidth / 2.0, -kMarkWidth / 2.0));
  painter.restore();
}

}  // namespace

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
  const bool focused = (option->state & State_HasFocus) != 0;
  switch (element) {
    case PE_FrameFocusRect:
      // Check boxes, item views and, in some styles, buttons call for this to show their focus.
      drawMark(*painter, option->rect, option->palette);
      return;
    case PE_PanelButtonCommand:
      // Some styles draw a button's focus here, and only after a Tab: the mark goes just inside
      // its frame.
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      if (focused)
        drawMark(*painter, option->rect.adjusted(kButtonInset, kButtonInset, -kButtonInset, -kButtonInset),
                 option->palette);
      return;
    case PE_PanelLineEdit:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      if (focused && (option->state & State_Enabled) != 0) drawMark(*painter, option->rect, option->palette);
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void useFocusMarkStyle() {
  if (qobject_cast<FocusMarkStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new FocusMarkStyle);
}

}  // namespace qm
