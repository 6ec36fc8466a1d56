#pragma once

#include <array>

#include "tools/folder/backup.h"
#include "tools/folder/organizer.h"
#include "tools/operation.h"

namespace qm {

inline constexpr Operation kOrganizeOperation{
    "organize",
    "FOLDER",
    1,
    kOrganizerTitle,
    [](const Arguments& a, ToolHost& host) { directoryEdit(a[0], host); },
    [](const Arguments& a, ToolHost& host) { previewDirectoryEdit(a[0], host); }};
inline constexpr Operation kBackupOperation{
    "backup",
    "NAME DESTINATION SOURCE",
    3,
    kBackupTitle,
    [](const Arguments& a, ToolHost& host) { backUP(a[0], a[1], a[2], host); },
    [](const Arguments& a, ToolHost& host) { previewBackUP(a[0], a[1], a[2], host); }};

// The folder tools' operations alone: the table of a build without the other tools' libraries.
inline constexpr std::array kFolderOperations{kOrganizeOperation, kBackupOperation};

}  // namespace qm
