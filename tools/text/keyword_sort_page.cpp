/*
 * Builds the keyword sort's form: a folder chooser and two text entries, tied to the search-words
 * operation by the run row.
 */
#include "tools/text/keyword_sort_page.h"

#include "tools/operations.h"

namespace qm {

Page6::Page6(ShellContext& shell, QWidget* parent)
    : Page(shell, "Search Text files for words and \nmove them to a new folder", parent) {
  folder_ =
      addChooserRow("Choose the folder with all your text files", DialogKind::ChooseFolder, &Page6::getPath);
  name_ = addEntryRow("Enter the name for the folder that will be created");
  terms_ = addEntryRow(
      "Enter a word(s)/character(s) using a single space between each \n Make sure it is exact, it is also "
      "case sensitive");
  // The fields follow searchWords' parameter order (terms, name, folder), not the order of the
  // rows.
  addRunRow({terms_, name_, folder_}, operation("search-words"));
}

}  // namespace qm
