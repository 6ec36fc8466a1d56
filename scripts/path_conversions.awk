# Finds, for scripts/lint.sh, where product code turns text into a std::filesystem::path, or a
# path into text, without platform/os/utf8_path.h (pathFromUtf8, utf8FromPath, libraryPath).
# Run as: awk -v passes=N -f path_conversions.awk [HEADER] FILE FILE, with N the count of
# files given: the passes before the last learn which names the file (and its own header)
# declares as text and which as paths, the last one checks each line and prints
# "FILE:LINE: WHY: CODE" for each finding. A name declared both ways is taken for neither.
# It reads the code line by line, without types: it finds the forms this tree writes, not
# every conversion C++ allows.

# The last name in a declaration such as "const std::string& path".
function nameAfter(text) {
  sub(/.*[ &*]/, "", text)
  return text
}
# Notes the names line declares as text and as paths.
function learn(line,    rest, found) {
  rest = line
  while (match(rest, /std::(string|string_view)( const)?[&*]* +[A-Za-z_][A-Za-z_0-9]*/)) {
    found = nameAfter(substr(rest, RSTART, RLENGTH))
    text[found] = 1
    rest = substr(rest, RSTART + RLENGTH)
  }
  rest = line
  while (match(rest, /(std::filesystem|fs)::path( const)?[&*]* +[A-Za-z_][A-Za-z_0-9]*/)) {
    found = nameAfter(substr(rest, RSTART, RLENGTH))
    paths[found] = 1
    rest = substr(rest, RSTART + RLENGTH)
  }
}
# A name declared as text, and nowhere in the file as a path.
function isText(name) {
  gsub(/^ +| +$/, "", name)
  return (name in text) && !(name in paths)
}
# A name declared as a path, and nowhere in the file as text.
function isPath(name) {
  gsub(/^ +| +$/, "", name)
  return (name in paths) && !(name in text)
}
# Prints the finding on the line being checked.
function report(why) {
  printf "%s:%d: %s: %s\n", FILENAME, FNR, why, original
  found = 1
}
# Splits the arguments of a call, in rest (what follows its "("), at their top-level commas
# into args; returns their count.
function splitArguments(rest, args,    depth, i, c, count, current) {
  depth = 1; count = 0; current = ""
  for (i = 1; i <= length(rest); i++) {
    c = substr(rest, i, 1)
    if (c == "(" || c == "{") depth++
    if (c == ")" || c == "}") depth--
    if (depth == 0) break
    if (c == "," && depth == 1) { args[++count] = current; current = ""; continue }
    current = current c
  }
  args[++count] = current
  return count
}
FNR == 1 { pass++ }
{
  line = $0
  original = $0
  sub(/^ +/, "", original)
  if (line ~ /^ *\/\//) next
  sub(/ \/\/ .*$/, "", line)
  if (pass < passes) { learn(line); next }
  if (line ~ /(std::filesystem|fs)::path *[({] *[^)} ]/) report("a path made from text without pathFromUtf8")
  if (line ~ /\.(string|u8string|generic_string|generic_u8string|native)\(\)/)
    report("text made from a path without utf8FromPath")
  if (line ~ /(zip_open|new_from_file|dlopen) *\( *[A-Za-z_][A-Za-z_0-9]*\.c_str\(\)/)
    report("a library given text as a path without libraryPath")
  rest = line
  while (match(rest, /(^|[^A-Za-z_0-9>.])::[a-z_0-9]+ *\(/)) {
    rest = substr(rest, RSTART + RLENGTH)
    delete args
    count = splitArguments(rest, args)
    for (i = 1; i <= count; i++) {
      called = args[i]
      if (sub(/\.c_str\(\) *$/, "", called) && isText(called)) {
        report("a system call given text as a path without pathFromUtf8")
        break
      }
    }
  }
  rest = line
  while (match(rest, /(std::filesystem|fs)::(absolute|canonical|copy|copy_file|copy_symlink|create_directories|create_directory|create_directory_symlink|create_hard_link|create_symlink|directory_iterator|equivalent|exists|file_size|hard_link_count|is_block_file|is_character_file|is_directory|is_empty|is_fifo|is_other|is_regular_file|is_socket|is_symlink|last_write_time|permissions|proximate|read_symlink|recursive_directory_iterator|relative|remove|remove_all|rename|resize_file|space|status|symlink_status|weakly_canonical)\(/)) {
    rest = substr(rest, RSTART + RLENGTH)
    delete args
    count = splitArguments(rest, args)
    for (i = 1; i <= count; i++) {
      if (isText(args[i]) || args[i] ~ /"[^"]*" *\+|\+ *"/) {
        report("a path made from text without pathFromUtf8")
        break
      }
    }
  }
  if (match(line, /std::(i|o)?fstream +[A-Za-z_][A-Za-z_0-9]* *[({] *[A-Za-z_][A-Za-z_0-9]* *[,)}]/)) {
    opened = substr(line, RSTART, RLENGTH)
    sub(/^[^({]*[({] */, "", opened)
    sub(/ *[,)}]$/, "", opened)
    if (isText(opened)) report("a file opened by text without pathFromUtf8")
  }
  if (match(line, /(std::filesystem|fs)::path( const)?&? +[A-Za-z_][A-Za-z_0-9]* *(=|\(|\{) *[A-Za-z_][A-Za-z_0-9]* *[)};]/)) {
    declared = substr(line, RSTART, RLENGTH)
    sub(/^.*(=|\(|\{) */, "", declared)
    sub(/ *[)};]$/, "", declared)
    if (isText(declared)) report("a path made from text without pathFromUtf8")
  }
  if (match(line, /^ *(const )?(std::string +)?[A-Za-z_][A-Za-z_0-9]* *= *[A-Za-z_][A-Za-z_0-9]*;/)) {
    assigned = substr(line, RSTART, RLENGTH)
    declaresText = assigned ~ /std::string/
    sub(/^ *(const )?(std::string +)?/, "", assigned)
    target = assigned; sub(/ *=.*/, "", target)
    source = assigned; sub(/.*= */, "", source); sub(/;$/, "", source)
    if (isPath(target) && isText(source)) report("a path made from text without pathFromUtf8")
    if ((declaresText || isText(target)) && isPath(source)) report("text made from a path without utf8FromPath")
  }
}
END { exit found }
