/*
 * Builds the page in its constructor from two chooser rows, a text entry and a run row.
 */
#include "tools/text/removal_page.h"

#include "tools/operations.h"

namespace qm {

Page4::Page4(ShellContext& shell, QWidget* parent)
    : Page(shell, "Search a single text file for an exact string\n and delete where found", parent) {
  source_ = addChooserRow("Choose the file you want to edit", DialogKind::OpenFile, &Page4::getPath);
  chosen_ = addChooserRow("Name the new file", DialogKind::SaveNewFile, &Page4::getDest);
  text_ = addEntryRow("Enter what you want deleted from the text file:");
  // The fields go in removeFromText's parameter order, not in the order shown.
  addRunRow({text_, source_, chosen_}, operation("remove-text"));
}

}  // namespace qm
