#include "shell/equal_share_layout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qm {

EqualShareLayout::~EqualShareLayout() { qDeleteAll(items_); }

QLayoutItem* EqualShareLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

namespace {

// items stacked top to bottom, each measured by measure: as wide as the widest, as high as all.
QSize stacked(const QList<QLayoutItem*>& items, QSize (QLayoutItem::*measure)() const) {
  QSize size;
  for (const QLayoutItem* item : items) {
    const QSize itemSize = (item->*measure)();
    size.setWidth(std::max(size.width(), itemSize.width()));
    size.setHeight(size.height() + itemSize.height());
  }
  return size;
}

}  // namespace

QSize EqualShareLayout::sizeHint() const { return stacked(items_, &QLayoutItem::sizeHint); }

QSize EqualShareLayout::minimumSize() const { return stacked(items_, &QLayoutItem::minimumSize); }

void EqualShareLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  if (items_.isEmpty()) return;
  // Each natural height is read once: setting one row's geometry may change what the next
  // reports.
  std::vector<int> natural;
  int spare = rect.height();
  for (const QLayoutItem* item : items_) {
    natural.push_back(item->sizeHint().height());
    spare -= natural.back();
  }
  const int rows = static_cast<int>(items_.size());
  int top = rect.top();
  for (int i = 0; i < rows; ++i) {
    // The first (spare % rows) rows take one pixel more, so the rows fill the rect exactly.
    const int share = spare / rows + (i < std::abs(spare % rows) ? (spare < 0 ? -1 : 1) : 0);
    QLayoutItem* item = items_[i];
    const int height = std::max(natural[static_cast<std::size_t>(i)] + share, item->minimumSize().height());
    item->setGeometry(QRect(rect.left(), top, rect.width(), height));
    top += height;
  }
}

}  // namespace qm
