/*
 * Records a run's moves as lines of tab-separated text in a file of its own, and reads such files
 * back. MoveJournal creates and locks the file, then appends a line from moving, and from moved
 * where the entry's identity turned out different; moved relies on the path and identity that the
 * preceding moving stored. parsedJournal turns the lines back into a JournalRun, for readJournal
 * without a lock and for ClosedJournal under one. Runs are named by time and number, which also
 * decides which journals are old enough to remove.
 */
#include "platform/os/move_journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/os/file_error.h"
#include "platform/os/files.h"
#include "platform/os/move_journal_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

constexpr std::string_view kHeader = "quillmore-journal 1";
constexpr std::string_view kEnding = ".journal";
// Moves between two starts of writing the journal back to the disk; waiting for each would cost
// a busy disk's latency every few hundred moves, so only the end of the run waits.
constexpr std::size_t kMovesPerSync = 256;

// A field of a record: the separators and line breaks a name may hold, and '%', as %XX.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      // A tab, byte 9, becomes %09 and '%', byte 37, becomes %25. Because '%' is escaped too,
      // unescaped can tell an escape from a name that merely looks like one.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    // Both characters after the '%' must be hex digits: in "%4G" the number ends before the G, so
    // the '%' is kept as it stands.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits at tabs and keeps empty fields: "a\t\tb" gives three. Even an empty line gives one field,
// which is why parsedJournal may read fields[0] unchecked. The views point into the line's bytes
// and must not outlive them.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Five fields, in the order identityFrom reads them; the field counts that parsedJournal checks
// depend on this number.
std::string identityFields(const EntryIdentity& identity) {
  return std::to_string(identity.device) + "\t" + std::to_string(identity.inode) + "\t" +
         std::to_string(identity.size) + "\t" + std::to_string(identity.modifiedNanoseconds) + "\t" +
         (identity.folder ? "d" : "f");
}

template <typename Number>
bool parsed(std::string_view field, Number& value) {
  // The number must reach the end of the field, so "12x" is refused.
  return std::from_chars(field.data(), field.data() + field.size(), value).ptr == field.data() + field.size();
}

// The identity in fields[at...at+4]; false when they are not one.
bool identityFrom(const std::vector<std::string_view>& fields, std::size_t at, EntryIdentity& identity) {
  if (fields.size() < at + 5) return false;
  identity.folder = fields[at + 4] == "d";
  return parsed(fields[at], identity.device) && parsed(fields[at + 1], identity.inode) &&
         parsed(fields[at + 2], identity.size) && parsed(fields[at + 3], identity.modifiedNanoseconds);
}

// A run's name is its time and its number among the runs of that second: -10 comes after -9.
std::pair<std::string_view, std::size_t> runOrder(std::string_view run) {
  // The time holds a dash itself, so the last one is the separator. A name without a dash counts
  // as all time, with number 0.
  const std::size_t dash = run.rfind('-');
  std::size_t number = 0;
  if (dash != std::string_view::npos) parsed(run.substr(dash + 1), number);
  return {run.substr(0, dash), number};
}

std::string journalPath(const std::string& run) { return journalFolder() + "/" + run + std::string(kEnding); }

std::string timeText(const char* format, bool local) {
  const std::time_t now = std::time(nullptr);
  const std::tm* parts = local ? std::localtime(&now) : std::gmtime(&now);
  char text[32] = {};
  if (parts == nullptr || std::strftime(text, sizeof text, format, parts) == 0) return "unknown";
  return text;
}

// Removes the oldest journals beyond kKeptRuns.
void pruneJournals() {
  const std::vector<std::string> runs = journalRuns();
  if (runs.size() <= kKeptRuns) return;
  // The list is oldest first, so this removes from its front: were kKeptRuns 10, 12 runs would
  // lose those at 0 and 1.
  for (std::size_t i = 0; i + kKeptRuns < runs.size(); ++i) {
    try {
      removeFile(journalPath(runs[i]));
    } catch (const std::exception&) {
      // An old journal that can't be removed only takes room.
    }
  }
}

std::string readAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::ptrdiff_t got = readSome(fd, buffer, sizeof buffer);
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// The run's records; a last line without its line break (a write cut short) is left out.
std::optional<JournalRun> parsedJournal(const std::string& run, const std::string& bytes) {
  std::string_view rest(bytes);
  JournalRun content;
  content.run = run;
  bool headed = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (!headed) {
      // A first line that differs at all makes the whole file unreadable here, so a changed record
      // format needs a changed header.
      if (line != kHeader) return std::nullopt;
      headed = true;
    } else if (fields[0] == "run" && fields.size() == 4) {
      content.command = unescaped(fields[1]);
      content.folder = unescaped(fields[2]);
      content.started = unescaped(fields[3]);
    } else if (fields[0] == "move" && fields.size() == 8) {
      JournalMove move{unescaped(fields[1]), unescaped(fields[2]), {}};
      // A move whose identity can't be read is skipped and the rest still counts; lines of an
      // unknown kind are passed over too.
      if (identityFrom(fields, 3, move.identity)) content.moves.push_back(std::move(move));
    } else if (fields[0] == "at" && !content.moves.empty()) {
      // Corrects the move read last, since moved writes this line after that move's own. Folder
      // lines in between do no harm, as they go to another list.
      identityFrom(fields, 1, content.moves.back().identity);
    } else if (fields[0] == "folder" && fields.size() == 7) {
      JournalFolder folder{unescaped(fields[1]), {}};
      if (identityFrom(fields, 2, folder.identity)) content.folders.push_back(std::move(folder));
    } else if (fields[0] == "undone") {
      content.undone = true;
    }
  }
  // Reached for an empty file, or one whose header line was cut short.
  if (!headed) return std::nullopt;
  return content;
}

}  // namespace

std::string journalFolder() { return native::programStateFolder(); }

// The working folder is taken once, at the start, so relative paths keep their meaning if the
// process changes folder later.
MoveJournal::MoveJournal(const std::string& command, const std::string& folder)
    : workingFolder_(utf8FromPath(std::filesystem::current_path())) {
  const std::string where = journalFolder();
  createFolders(where);
  // A run takes the number after the highest of its second, so names never come back after the
  // oldest journals went.
  const std::string stamp = timeText("%Y%m%d-%H%M%S", false);
  // If the highest number of this second is 9, the first attempt below tries 10.
  std::size_t number = 0;
  for (const std::string& run : journalRuns()) {
    const auto [time, its] = runOrder(run);
    if (time == stamp) number = std::max(number, its);
  }
  for (std::size_t attempt = 1; !file_; ++attempt) {
    run_ = stamp + "-" + std::to_string(number + attempt);
    const int fd = native::createJournalFile(journalPath(run_));
    // EEXIST means the name was taken after the listing, so the next number is tried; other
    // errors, or the thousandth attempt, end the search.
    if (fd >= 0) {
      file_.emplace(fd);
    } else if (errno != EEXIST || attempt == 1000) {
      throwFileError("cannot create a journal in", where, errno);
    }
  }
  // Locked before the header is written: ClosedJournal::open answers kRunning for a journal whose
  // lock it can't get.
  native::tryLockJournal(file_->get());
  append(std::string(kHeader) + "\nrun\t" + escaped(command) + "\t" + escaped(absolute(folder)) + "\t" +
         escaped(timeText("%Y-%m-%d %H:%M:%S", true)) + "\n");
  // append only notes a failed write. Here it is thrown, so a run whose journal can't even be
  // begun does not start.
  if (!broken_.empty()) throw std::runtime_error(broken_);
  // Done last, so the new journal is counted among those kept.
  pruneJournals();
}

MoveJournal::~MoveJournal() { native::syncJournal(file_->get()); }

std::string MoveJournal::absolute(const std::string& path) const {
  if (pathFromUtf8(path).is_absolute()) return path;
  return workingFolder_ + "/" + path;
}

void MoveJournal::append(const std::string& line) {
  // After a failed write nothing more is appended: a further line would join the one cut short and
  // be misread. broken_ keeps the first failure.
  if (!broken_.empty()) return;
  if (!writeAllBytes(file_->get(), line)) broken_ = fileError("cannot write the journal", run_, errno).what();
}

void MoveJournal::moving(const std::string& from, const std::string& to) {
  moving(from, to, identityAt(from));
}

void MoveJournal::moving(const std::string& from, const std::string& to,
                         const std::optional<EntryIdentity>& identity) {
  // Kept for moved, which looks at the entry again under its new path. Call moved before the next
  // moving, which overwrites both.
  lastTo_ = absolute(to);
  lastIdentity_ = identity;
  // An unknown identity is written as an empty one, so the line still has the 8 fields the parser
  // asks for: the word, two paths and five of identity.
  append("move\t" + escaped(absolute(from)) + "\t" + escaped(lastTo_) + "\t" +
         identityFields(lastIdentity_.value_or(EntryIdentity{})) + "\n");
}

void MoveJournal::moved(bool renamed) {
  ++moves_;
  // A rename leaves the entry the same, so the lookup is spared. A copy is a new entry, for
  // example with another inode, and its identity is recorded when it differs or none was known.
  if (!renamed) {
    const std::optional<EntryIdentity> now = identityAt(lastTo_);
    if (now && (!lastIdentity_ || !sameEntry(*lastIdentity_, *now)))
      append("at\t" + identityFields(*now) + "\n");
  }
  if (moves_ % kMovesPerSync == 0) native::startWritingBack(file_->get());
}

void MoveJournal::madeFolder(const std::string& path) {
  const std::string absolutePath = absolute(path);
  // A folder whose identity can't be had is not recorded.
  if (const std::optional<EntryIdentity> identity = identityAt(absolutePath)) {
    append("folder\t" + escaped(absolutePath) + "\t" + identityFields(*identity) + "\n");
  }
}

// Lists the runs oldest first, which pruneJournals relies on. A folder that can't be listed gives
// no runs rather than a failure.
std::vector<std::string> journalRuns() {
  std::vector<std::string> runs;
  std::vector<std::string> names;
  try {
    names = listNames(journalFolder());
  } catch (const std::exception&) {
    return runs;
  }
  for (const std::string& name : names) {
    if (name.size() > kEnding.size() && name.ends_with(kEnding))
      runs.push_back(name.substr(0, name.size() - kEnding.size()));
  }
  std::sort(runs.begin(), runs.end(),
            [](const std::string& a, const std::string& b) { return runOrder(a) < runOrder(b); });
  return runs;
}

ClosedJournal::Opened ClosedJournal::open(const std::string& run) {
  const std::vector<std::string> runs = journalRuns();
  // Only a name found in the listing is made into a path, so other text never reaches the file
  // system.
  if (std::find(runs.begin(), runs.end(), run) == runs.end()) return Opened::kMissing;
  path_ = journalPath(run);
  const int fd = native::openJournalFile(path_);
  if (fd < 0) return Opened::kMissing;
  file_.emplace(fd);
  // Tried before reading, so a journal whose lock is held elsewhere is not parsed at all.
  if (!native::tryLockJournal(file_->get())) return Opened::kRunning;
  std::optional<JournalRun> content = parsedJournal(run, readAll(file_->get()));
  if (!content) return Opened::kMissing;
  content_ = std::move(*content);
  return Opened::kOpen;
}

ClosedJournal::~ClosedJournal() {
  if (file_) native::syncJournal(file_->get());
}

// Needs an earlier open that returned kOpen, as file_ is used unchecked. The content in memory
// changes only once the line is written.
void ClosedJournal::markUndone() {
  if (!writeAllBytes(file_->get(), "undone\n")) throwFileError("cannot write", path_, errno);
  content_.undone = true;
}

// Takes no lock, so it can read the journal of a run still going; a last line only half written by
// then is left out.
std::optional<JournalRun> readJournal(const std::string& run) {
  const int fd = native::openJournalFile(journalPath(run));
  if (fd < 0) return std::nullopt;
  const FileDescriptor file(fd);
  return parsedJournal(run, readAll(file.get()));
}

}  // namespace qm
