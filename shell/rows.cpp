#include "shell/rows.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>
#include <filesystem>

#include "platform/os/utf8_path.h"
#include "shell/grey_button.h"

namespace qm {

namespace {

constexpr int kEntryChars = 50;
constexpr int kEntryPaddingLeft = 10;
// QLineEdit keeps a small margin between its frame and its text on each side.
constexpr int kLineEditTextMargin = 2;

void setEntryWidth(QLineEdit& entry) {
  const int frame = entry.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &entry);
  entry.setFixedWidth(averageCharsWide(entry, kEntryChars) + 2 * (frame + kLineEditTextMargin));
}

// Lays the two items side by side from the left edge, centred vertically.
QHBoxLayout* rowLayout(QFrame& row) {
  row.setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(&row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(kEntryPaddingLeft);
  return layout;
}

}  // namespace

ChooserRow::ChooserRow(const QString& caption, DialogKind dialog, DialogProvider& dialogs, QWidget* parent)
    : ArgumentRow(parent),
      dialog_(dialog),
      dialogs_(dialogs),
      display_(new QLineEdit(this)),
      button_(new QPushButton(caption, this)) {
  display_->setAlignment(Qt::AlignCenter);
  display_->setEnabled(false);
  pressOnEnter(*button_);
  setEntryWidth(*display_);
  QHBoxLayout* layout = rowLayout(*this);
  layout->addWidget(display_, 0, Qt::AlignVCenter);
  layout->addWidget(button_, 0, Qt::AlignVCenter);
  layout->addStretch();
}

void ChooserRow::choose() {
  display_->setEnabled(true);
  display_->clear();
  display_->setToolTip({});
  chosen_.reset();
  chosen_ = dialogs_.choosePath(dialog_, lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_);
  if (!chosen_->isEmpty()) {
    lastFolder_ = dialog_ == DialogKind::ChooseFolder ? *chosen_ : QFileInfo(*chosen_).absolutePath();
  }
  const QString shown =
      display_->fontMetrics().elidedText(*chosen_, Qt::ElideMiddle, averageCharsWide(*display_, kEntryChars));
  display_->setText(shown);
  if (shown != *chosen_) display_->setToolTip(*chosen_);
  display_->setEnabled(false);
}

std::optional<std::string> ChooserRow::value() const {
  if (!chosen_) return std::nullopt;
  // Qt takes a file name's bytes as UTF-8 on POSIX, whatever the locale; the program's text of
  // the path is the text of those bytes in the locale's encoding.
  return utf8FromPath(std::filesystem::path(chosen_->toStdU16String()));
}

EntryRow::EntryRow(const QString& prompt, QWidget* parent)
    : ArgumentRow(parent), entry_(new QLineEdit(this)), prompt_(new QLabel(prompt, this)) {
  entry_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setEntryWidth(*entry_);
  QHBoxLayout* layout = rowLayout(*this);
  layout->addWidget(entry_, 0, Qt::AlignVCenter);
  layout->addWidget(prompt_, 0, Qt::AlignVCenter);
  layout->addStretch();
}

std::optional<std::string> EntryRow::value() const { return entry_->text().toStdString(); }

}  // namespace qm
