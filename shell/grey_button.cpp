#include "shell/grey_button.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace qm {

int averageCharsWide(const QWidget& widget, int n) { return n * widget.fontMetrics().averageCharWidth(); }

void pressOnEnter(QPushButton& button) {
  // Outside a dialog only an auto-default button takes Enter; it does not become any dialog's
  // default, since it is in none.
  button.setAutoDefault(true);
}

QPushButton* makeGreyButton(const QString& caption, int chars, int lines, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  pressOnEnter(*button);
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, QColor(0xBE, 0xBE, 0xBE));
  button->setPalette(palette);

  QStyleOptionButton option;
  option.initFrom(button);
  option.text = caption;
  const QSize text(averageCharsWide(*button, chars), lines * button->fontMetrics().lineSpacing());
  button->setFixedSize(button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button));
  return button;
}

}  // namespace qm
