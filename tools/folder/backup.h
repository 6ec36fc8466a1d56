#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

// The title of the backup's boxes.
inline constexpr std::string_view kBackupTitle = "Backup";

// Copies the folder source, with everything below it, into the new folder
// destination + "/" + name. Refuses, with an information box titled "Backup" and nothing
// written, empty inputs, the same folder twice, a backup folder inside the source and a
// name already taken. An entry the copy passes over (a folder reached again below itself, or one
// the copy has made) or a file that changed while it was copied is reported and the run ends
// with an error box naming it; other copy failures end the run as exceptions.
void backUP(const std::string& name, const std::string& destination, const std::string& source,
            ToolHost& host);

// What backUP would do, with nothing made or copied: the same checks and copy lines, each
// prefixed "[dry-run] ", and a closing "Preview: ..." box with the files, folders and bytes.
void previewBackUP(const std::string& name, const std::string& destination, const std::string& source,
                   ToolHost& host);

}  // namespace qm
