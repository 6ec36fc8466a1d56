/*
 * Lays out the backup form and ties its rows to the "backup" operation.
 */
#include "tools/folder/backup_page.h"

#include "tools/operations.h"

namespace qm {

Page2::Page2(ShellContext& shell, QWidget* parent) : Page(shell, "Backup a Folder", parent) {
  destination_ =
      addChooserRow("Choose where to save the backup folder", DialogKind::ChooseFolder, &Page2::getPath);
  source_ = addChooserRow("Choose the folder that you want to back up", DialogKind::ChooseFolder,
                          &Page2::getFolder);
  name_ = addEntryRow("Type a name for the backup folder:");
  // backUP takes name, destination, source, which is not the order the rows are added in.
  addRunRow({name_, destination_, source_}, operation("backup"));
}

}  // namespace qm
