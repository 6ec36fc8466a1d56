/*
 * Builds a page with one chooser row, whose folder is the only input given to the "ocr" operation.
 */
#include "tools/capture/image_text_page.h"

#include "tools/operations.h"

namespace qm {

Page5::Page5(ShellContext& shell, QWidget* parent)
    : Page(shell, "Tesseract Text Extract from image files png/jpg", parent) {
  folder_ = addChooserRow("Choose the folder with image files", DialogKind::ChooseFolder, &Page5::getPath);
  addRunRow({folder_}, operation("ocr"));
}

}  // namespace qm
