#pragma once

#include <string>

#include "tools/host.h"

namespace qm {

// Copies the folder source, with everything below it, into the new folder
// destination + "/" + name. Refuses, with an information box titled "Backup" and nothing
// written, empty inputs, the same folder twice, a backup folder inside the source and a
// name already taken. Copy failures end the run as exceptions.
void backUP(const std::string& name, const std::string& destination, const std::string& source,
            ToolHost& host);

// True when the text path lies inside the text folder: path begins with folder followed by
// a separator, or folder ends with a separator and path begins with it.
bool textInside(const std::string& path, const std::string& folder);

// True when path, with its links and ".." steps resolved, lies strictly inside folder.
bool resolvedInside(const std::string& path, const std::string& folder);

}  // namespace qm
