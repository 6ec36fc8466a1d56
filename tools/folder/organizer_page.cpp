/*
 * Builds the organizer form, where one chosen folder is the only argument of the "organize"
 * operation.
 */
#include "tools/folder/organizer_page.h"

#include "tools/operations.h"

namespace qm {

Page3::Page3(ShellContext& shell, QWidget* parent)
    : Page(shell, "Organize files into Text, Pictures, \nVideos, and Other folders", parent, 0) {
  folder_ =
      addChooserRow("Choose which folder you want to organize", DialogKind::ChooseFolder, &Page3::getPath);
  addRunRow({folder_}, operation("organize"));
}

}  // namespace qm
