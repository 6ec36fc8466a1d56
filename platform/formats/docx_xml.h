#pragma once

#include <array>
#include <cstddef>
#include <pugixml.hpp>
#include <string_view>

// How the .docx reader and the walk read WordprocessingML trees: element and attribute names
// without their namespace prefix, since producers may bind the namespace to any prefix. Inline:
// the walk asks for the name of nearly every node.
namespace qm::docx {

// The name after the first colon, or the whole name when it has none. One pass over the name.
inline std::string_view localName(const char* name) {
  const char* local = name;
  const char* end = name;
  bool prefixed = false;
  for (; *end != '\0'; ++end) {
    if (*end == ':' && !prefixed) {
      local = end + 1;
      prefixed = true;
    }
  }
  return {local, static_cast<std::size_t>(end - local)};
}

inline std::string_view localName(pugi::xml_node node) { return localName(node.name()); }

// Whether node is an element, and then its local name in name. Only elements have names among
// the nodes that the parse options put below the root (text and CDATA; no comments,
// processing instructions or declarations), so this asks the tree for the name alone.
inline bool isElement(pugi::xml_node node, std::string_view& name) {
  const char* full = node.name();
  if (*full == '\0') return false;
  name = localName(full);
  return true;
}

// Calls visit(child, its local name) for each element among node's children, in order.
template <typename Visit>
void forEachElement(pugi::xml_node node, const Visit& visit) {
  for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
    std::string_view name;
    if (isElement(item, name)) visit(item, name);
  }
}

// The value of node's first attribute with this local name, "" when there is none.
inline std::string_view attribute(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute item = node.first_attribute(); item; item = item.next_attribute()) {
    if (localName(item.name()) == name) return item.value();
  }
  return {};
}

// node's first child with this local name, a null node when there is none.
inline pugi::xml_node child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
    if (localName(item) == name) return item;
  }
  return {};
}

// The first child element of node with each of the (distinct) names, found in one pass.
template <std::size_t N>
std::array<pugi::xml_node, N> firstChildren(pugi::xml_node node,
                                            const std::array<std::string_view, N>& names) {
  std::array<pugi::xml_node, N> found{};
  for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
    const std::string_view name = localName(item);
    for (std::size_t k = 0; k < N; ++k) {
      if (name == names[k]) {
        if (!found[k]) found[k] = item;
        break;
      }
    }
  }
  return found;
}

// A toggle property (w:b, w:i): on when present, unless its value says off.
inline bool isOn(pugi::xml_node toggle) {
  if (!toggle) return false;
  const std::string_view value = attribute(toggle, "val");
  return value != "0" && value != "false" && value != "off";
}

}  // namespace qm::docx
