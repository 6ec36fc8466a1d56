#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The names of the entries directly inside folder (hidden ones included), in the order the
// file system gives them. Throws qm::FileError (file_error.h) naming the folder.
std::vector<std::string> listNames(const std::string& folder);

// Makes the folder at path and any missing folders above it; an existing folder is kept.
// Throws qm::FileError naming path.
void createFolders(const std::string& path);

// Makes the new folder at path, and any missing folders above it. Returns false, having made
// nothing at path, when something (a dangling link included) is there already, so of two runs
// that make the same folder at once exactly one gets it. Throws qm::FileError naming path.
bool createNewFolder(const std::string& path);

// Removes the file (or empty folder) at path; nothing there is no failure. Throws qm::FileError
// naming path.
void removeFile(const std::string& path);

// Removes the file (or empty folder) at path where it can, for clean-ups whose failure is not
// the one to report: a failure is ignored.
void removeQuietly(const std::string& path);

// True when path is a folder or a link that leads to one; false for anything else, and when
// path can't be looked at.
bool isFolder(const std::string& path);

// How a failure names an entry of this type that is not a regular file: "a folder", "a link",
// "a named pipe", "a socket", "a device", or "an entry".
const char* entryKindName(std::filesystem::file_type type);

// True when anything, a dangling link included, is at path.
bool somethingAt(const std::string& path);

// Moves the entry at from to the new path to, which must not exist: an existing entry is
// never replaced. Across file systems it is moved by copying (move_by_copy.h): nothing
// half-written is left at to, and of the original only what was copied whole is deleted.
// Throws qm::FileError naming both paths, or std::runtime_error naming
// what changed during a copying move and stays where it was. Returns true when the entry was
// renamed on its file system, so that it is still the same entry (its identity unchanged),
// false when it was moved by copying.
bool moveEntry(const std::string& from, const std::string& to);

// Renames the file at from to to, in the same folder, replacing a regular file there in one
// step and without the Trash (replace_file.h puts the old file in the Trash first): whoever opens to finds
// the old file or the new one, each whole. Anything else at to (a folder, a link, a pipe) is refused and left
// as it is. Throws std::runtime_error "cannot write TO: a folder is there, not a regular file" for an entry
// refused so, and qm::FileError naming both paths when the rename fails.
void renameOverFile(const std::string& from, const std::string& to);

// The first of up to 100 names, each prefix + six random letters or digits, that claim takes
// (returns true for); none when it took none. Every temporary name of the program is made here:
// claim either tests that nothing holds the name or makes the entry itself, which no one else
// can then take.
std::optional<std::string> claimRandomName(const std::string& prefix,
                                           const std::function<bool(const std::string&)>& claim);

// A hidden name beside path that nothing holds yet: "." + path's name (cut to leave room for
// the rest, and for spareBytes more that a library adds to it, within a 255-byte name) +
// ".qm-" + six random letters or digits. Throws std::runtime_error naming path when no such
// name is free.
std::string hiddenNameBeside(const std::string& path, std::size_t spareBytes = 0);

// True when a file or folder can be given name, one part of a path, as it is written. Windows
// drops the dots and spaces that end a name (so "a." is "a", and "  " names its folder):
// there such a name is false; elsewhere every name is kept.
bool nameKeptAsWritten(std::string_view name);

}  // namespace qm
