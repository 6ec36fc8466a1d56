#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the organizer's boxes.
inline constexpr std::string_view kOrganizerTitle = "Organize Folder";

// Sorts the entries of folder into "Text_Files", "Pictures", "Videos" and "Other" by the
// endings of their names. Shows its messages in boxes titled "Organize Folder".
void directoryEdit(const std::string& folder, ToolHost& host);

// What directoryEdit(folder, host) would do, with nothing made or moved: the same checks and
// console lines, each prefixed "[dry-run] ", and a closing "Preview: would move N files into M
// folders" box.
void previewDirectoryEdit(const std::string& folder, ToolHost& host);

// The category folder an entry with this name belongs in.
const char* categoryOf(const std::string& name);

}  // namespace qm
