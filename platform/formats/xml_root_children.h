#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace qm {

// Finds, without building a tree, the elements directly inside the root element of the XML
// text xml whose local name (after the first colon) is name and whose first attribute of local
// name attribute has the value value (or a value holding a reference or a tab or line break,
// which a parser may turn into that value), and gives their bytes in order, start tag to end
// tag. Only a plain form of XML is read: an optional UTF-8 declaration, elements, attributes in
// double or single quotes after white space, and text; nullopt for anything else (a comment,
// CDATA, a processing instruction, a DTD, another encoding, a NUL byte, "<" inside an attribute
// value, an unbalanced or unclosed element, content after the root) and for XML that is not
// well-formed, so that the caller parses the whole text instead and gets what a parser gives.
std::optional<std::vector<std::string_view>> rootChildrenWith(std::string_view xml, std::string_view name,
                                                              std::string_view attribute,
                                                              std::string_view value);

}  // namespace qm
