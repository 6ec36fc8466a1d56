#pragma once

#include <QPushButton>

namespace qm {

// A push button in grey (#BEBEBE) whose text area is `chars` average characters wide and
// `lines` text lines high, in the button's own font; the style adds its frame around that.
QPushButton* makeGreyButton(const QString& caption, int chars, int lines, QWidget* parent);

// The width of n average characters in widget's font.
int averageCharsWide(const QWidget& widget, int n);

}  // namespace qm
