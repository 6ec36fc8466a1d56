/*
 * Lays out a page that gathers a save path and an address as inputs for the "news" operation.
 */
#include "tools/capture/news_page.h"

#include "tools/operations.h"

namespace qm {

htmlExtract::htmlExtract(ShellContext& shell, QWidget* parent)
    : Page(shell, "Extract the Title + Date + Body \n from a huffingtonpost article", parent) {
  chosen_ = addChooserRow("Choose where the file will be saved and its name", DialogKind::SaveTextFile,
                          &htmlExtract::getDest);
  address_ = addEntryRow("Type in the website url");
  // File before address, the same order in which website takes them.
  addRunRow({chosen_, address_}, operation("news"));
}

}  // namespace qm
