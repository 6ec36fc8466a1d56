#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::oracle {

// The strings that an HTML5 parser (Gumbo, with its own defaults) finds in html, in document
// order, as BeautifulSoup's strings give them: the doctype's content ("html", or with its
// PUBLIC/SYSTEM identifiers), then every text, white-space, comment and CDATA node (a
// processing instruction is read as a comment, as browsers do). Every element with the tag name
// left out (one that HTML defines, such as "style"; none when empty) is dropped with
// everything inside it.
std::vector<std::string> htmlStrings(std::string_view html, std::string_view leftOut = {});

// htmlStrings joined with nothing in between.
std::string joinedHtmlStrings(std::string_view html, std::string_view leftOut = {});

}  // namespace qm::oracle
