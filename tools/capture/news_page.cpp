#include "tools/capture/news_page.h"

#include "tools/capture/capture_tools.h"

namespace qm {

htmlExtract::htmlExtract(ShellContext& shell, QWidget* parent)
    : Page(shell, "Extract the Title + Date + Body \n from a huffingtonpost article", parent) {
  chosen_ = addChooserRow("Choose where the file will be saved and its name", DialogKind::SaveFile);
  address_ = addEntryRow("Type in the website url");
  addRunRow("Website Text Extract", {chosen_, address_},
            [](const Arguments& a, ToolHost& host) { captureTools().website(a[0], a[1], host); });
}

}  // namespace qm
