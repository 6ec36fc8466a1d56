#pragma once

#include <QPushButton>

namespace qm {

// A push button in grey (#BEBEBE) whose text area is `chars` average characters wide and
// `lines` text lines high, in the button's own font; the style adds its frame around that.
// Enter on it presses it.
QPushButton* makeGreyButton(const QString& caption, int chars, int lines, QWidget* parent);

// Enter and Return on the focused button press it, as Space does.
void pressOnEnter(QPushButton& button);

// The width of n average characters in widget's font.
int averageCharsWide(const QWidget& widget, int n);

}  // namespace qm
