#include "tools/folder/organizer_page.h"

#include "tools/folder/organizer.h"

namespace qm {

Page3::Page3(ShellContext& shell, QWidget* parent)
    : Page(shell, "Organize files into Text, Pictures, \nVideos, and Other folders", parent, 0) {
  folder_ = addChooserRow("Choose which folder you want to organize", DialogKind::ChooseFolder);
  addRunRow("Organize Folder", {folder_},
            [](const Arguments& a, ToolHost& host) { directoryEdit(a[0], host); });
}

}  // namespace qm
