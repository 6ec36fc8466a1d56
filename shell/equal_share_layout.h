#pragma once

#include <QLayout>
#include <QList>

namespace qm {

// Stacks its items top to bottom, each as wide as the layout. Each item gets its natural
// height plus an equal share of the spare height (a share taken away again, down to each item's
// minimum, when there is too little room).
class EqualShareLayout : public QLayout {
 public:
  EqualShareLayout() { setContentsMargins(0, 0, 0, 0); }
  ~EqualShareLayout() override;

  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Vertical | Qt::Horizontal; }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  QList<QLayoutItem*> items_;
};

}  // namespace qm
