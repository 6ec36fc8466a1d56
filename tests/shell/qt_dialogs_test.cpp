#include "shell/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <string>

namespace qm::test {
namespace {

// Every tool's box, with the shortest text a tool shows in it, is as wide as its title needs in
// a title bar, and no narrower than Qt would make it.
TEST(MessageBox, IsWideEnoughForItsTitle) {
  for (const char* title : {"Backup", "Organize Folder", "Remove Text", "Image Text Extractor",
                            "Text Scanner", "Website Text Extract"}) {
    SCOPED_TRACE(title);
    QMessageBox plain(QMessageBox::Information, title, "Missing Field", QMessageBox::Ok);
    QMessageBox box(QMessageBox::Information, title, "Missing Field", QMessageBox::Ok);
    keepTitleWhole(box);
    plain.show();
    box.show();
    QApplication::processEvents();
    EXPECT_GE(box.width(), widthForTitle(title));
    EXPECT_GE(box.width(), plain.width());
    EXPECT_GE(box.height(), plain.height());
  }
}

}  // namespace
}  // namespace qm::test
