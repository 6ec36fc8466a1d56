#include "tools/text/keyword_sort.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/open_folder.h"
#include "platform/os/private_folder.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_file.h"
#include "platform/text/white_space.h"
#include "tools/preview_host.h"
#include "tools/run_failures.h"
#include "tools/run_journal.h"
#include "tools/text/entry_read_ahead.h"

namespace qm {

namespace {

constexpr const char* kTemporarySuffix = "momentaryfix.txt";

using Terms = std::vector<std::string>;

struct Search {
  Terms terms;
  std::string target;
  std::string encoding;
  ToolHost& host;
  RunFailures& failures;
  // The run's journal; none for a preview, which moves nothing and writes no temporary file.
  RunJournal* journal;
  EntryReadAhead& entries;  // the entries' contents, read ahead of the loop
  // Made at the first document, so a run without documents needs no temporary folder; it goes
  // with everything in it when the run ends, however it ends.
  std::optional<PrivateFolder> temporaries;
  std::size_t moves = 0;
};

// Where the temporary file for the document name goes: the run's own folder, so that two
// runs never share one and nothing is written to the working directory.
std::string temporaryPathFor(Search& search, const std::string& name) {
  if (!search.temporaries) search.temporaries.emplace();
  return search.temporaries->path() + "/" + name + kTemporarySuffix;
}

bool holdsATerm(const std::string& text, const Terms& terms) {
  return std::any_of(terms.begin(), terms.end(),
                     [&](const std::string& term) { return text.find(term) != std::string::npos; });
}

// Moves the file at path, the entry at index, into the target when it matched, never replacing
// anything there. A failed move ends the run.
void sortByMatch(Search& search, bool matched, std::size_t index, const std::string& path,
                 const std::string& name) {
  if (!matched) {
    search.host.trace(name + "\t>> \tWord not found");
    return;
  }
  const std::string destination = search.target + "/" + name;
  if (somethingAt(destination)) {
    search.host.trace("file is already there");
    return;
  }
  if (search.journal != nullptr) {
    search.journal->moving(path, destination, search.entries.identityOf(index));
    search.journal->moved(moveEntry(path, destination));
  }
  ++search.moves;
  search.host.trace("Moved: " + name);
}

void sortByText(Search& search, const std::string& text, std::size_t index, const std::string& path,
                const std::string& name) {
  sortByMatch(search, holdsATerm(text, search.terms), index, path, name);
}

// Refreshes the bar before the entry's turn; the entry is looked at again afterwards when the
// refresh may have let other work change it.
void refreshBar(Search& search) {
  search.host.refreshBar();
  if (search.host.refreshRunsOtherWork()) search.entries.forgetLook();
}

// The file is searched in pieces, so that one of any size is read in bounded memory. A file
// that can't be read or decoded is reported and left where it is.
void sortTextFile(Search& search, std::size_t index, const std::string& path, const std::string& name) {
  refreshBar(search);
  bool matched = false;
  try {
    matched = search.entries.textHoldsATerm(index);
  } catch (const std::exception& failure) {
    search.failures.handle(search.host, "didnt work", name, failure.what());
    return;
  }
  sortByMatch(search, matched, index, path, name);
}

// The document's text is written to its temporary file and traced as the wrap gives it; the
// terms are looked for in the text the wrap filled its lines from, so that a term it split over
// two lines is found, and the document's own characters meet the terms (never their escapes). A
// document that can't be converted is reported and left where it is; a failure once the text is
// written gives "didnt work" alone. Either way the temporary file goes.
void sortDocument(Search& search, std::size_t index, const std::string& path, const std::string& name) {
  refreshBar(search);
  const bool preview = search.journal == nullptr;
  const std::string temporary = preview ? std::string() : temporaryPathFor(search, name);
  if (!preview) writeTextFile(temporary, "", search.encoding);
  WrappedText text;
  try {
    text = search.entries.documentText(index);
  } catch (const std::exception& failure) {
    if (!preview) removeQuietly(temporary);
    search.failures.handle(search.host, "didnt work", name, failure.what());
    return;
  }
  if (!preview) writeTextFile(temporary, text.lines, search.encoding);
  search.host.trace(text.lines);
  try {
    sortByText(search, unwrapped(text), index, path, name);
    if (!preview) removeFile(temporary);
  } catch (const std::exception& failure) {
    search.host.trace("didnt work");
    search.failures.add(name, failure.what());
    if (!preview) removeQuietly(temporary);
  }
}

// The sort itself, or with preview its preview: the same checks and lines, nothing made or
// moved, and a closing "Preview: ..." box.
void sortByKeywords(const std::string& terms, const std::string& name, const std::string& folder,
                    ToolHost& host, bool preview) {
  if (terms.empty() || name.empty() || folder.empty()) {
    host.stopBar();
    host.refuse(BoxKind::information, kKeywordSortTitle, "Missing field");
    return;
  }
  host.startBar();
  const std::string target = folder + "/" + name;
  const auto refuse = [&host](const std::string& text) {
    host.stopBar();
    host.refuse(BoxKind::information, kKeywordSortTitle, text);
  };
  if (somethingAt(target)) return refuse("Folder already exists");
  // The target is made inside the folder, never with the folder itself as a missing parent.
  if (!isFolder(folder)) return refuse("Folder not found: " + folder);
  // Made only if new, so a run that takes the name between the check and the making keeps it
  // to itself.
  if (!preview && !createNewFolder(target)) return refuse("Folder already exists");
  std::optional<RunJournal> journal;
  if (!preview) {
    journal.emplace("search-words", folder);
    journal->madeFolder(target);
  }
  RunFailures failures;
  const Terms termList = splitAtWhiteSpace(terms);
  const std::string encoding = defaultEncoding();
  const std::vector<std::string> names = listNames(folder);
  std::vector<std::string> paths;
  for (const std::string& entry : names) paths.push_back(folder + "/" + entry);
  const OpenFolder open(folder);
  EntryReadAhead entries(open, names, paths, encoding, termList);
  Search search{termList, target,      encoding, host, failures, journal ? &*journal : nullptr,
                entries,  std::nullopt};
  std::size_t lookedAt = 0;
  try {
    for (std::size_t index = 0; index < names.size(); ++index) {
      const std::string& entry = names[index];
      const std::string& path = paths[index];
      // A folder (or a link to one) is never read as a file, whatever its name ends with.
      if (entry.ends_with(".txt") && !entries.isFolder(index)) {
        sortTextFile(search, index, path, entry);
      } else if (entry.ends_with(".docx") && entry.starts_with("~$")) {
        host.trace("attempted to run on a locked docx file");
      } else if (entry.ends_with(".docx") && !entries.isFolder(index)) {
        sortDocument(search, index, path, entry);
      } else {
        host.trace("not a txt or docx file");
      }
      ++lookedAt;
    }
  } catch (const StopRequested&) {
    // Stopped at a refresh, before the entry's file was read: every move done is whole.
    host.stopBar();
    const std::string undoNote = journal ? journal->close(host) : std::string();
    failures.closeStopped(kKeywordSortTitle, host,
                          "Stopped: looked at " + std::to_string(lookedAt) + " of " +
                              std::to_string(names.size()) + " entries of " + folder + " and moved " +
                              std::to_string(search.moves) + " into " + target,
                          undoNote);
    return;
  }
  // The run lists the folder it made among the entries, where the file system puts it; the
  // preview, which made none, gives its line last.
  if (preview) host.trace("not a txt or docx file");
  host.stopBar();
  if (preview) {
    host.inform(kKeywordSortTitle, previewText("would make the folder " + target + " and move " +
                                                   countOf(search.moves, "file", "files") + " into it",
                                               failures.text()));
    return;
  }
  failures.close(kKeywordSortTitle, host, journal->close(host));
}

}  // namespace

void searchWords(const std::string& terms, const std::string& name, const std::string& folder,
                 ToolHost& host) {
  sortByKeywords(terms, name, folder, host, false);
}

void previewSearchWords(const std::string& terms, const std::string& name, const std::string& folder,
                        ToolHost& host) {
  PreviewHost preview(host);
  sortByKeywords(terms, name, folder, preview, true);
}

}  // namespace qm
