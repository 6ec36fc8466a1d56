#include "platform/formats/xml_node_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

struct NodeCountCase {
  const char* name;
  std::string xml;
  std::uint64_t nodes;  // what the parser allocates, or more where the name says so
};

// The count is the same whatever pieces the bytes arrive in, and never below what the parser
// allocates: elements, attributes, text nodes, CDATA.
TEST(XmlNodeCount, BoundsTheParsersNodesInPiecesOfAnySize) {
  const std::vector<NodeCountCase> cases = {
      {"elements, end tags are no nodes", "<a><b/><c></c></a>", 3},
      {"attributes", "<a x=\"1\" y='2'><b z=\"\"/></a>", 5},
      {"text", "<a>one<b/>two</a>", 4},
      {"white space between elements is no node", "<a>\n  <b/>\n  <c/></a>", 3},
      {"white space alone in an element is a node", "<t> </t>", 2},
      {"text that begins with white space", "<t>  x</t>", 2},
      {"CDATA", "<a><![CDATA[x]]></a>", 2},
      {"declaration and comment counted though not kept", "<?xml version=\"1.0\"?><!--c--><a/>", 4},
      {"white space before an end tag, counted over though a child came before", "<a><b/> </a>", 3},
      {"a > and an = inside a value, counted over", "<a x=\"=>y\"/><b/>", 5},
  };
  for (const NodeCountCase& row : cases) {
    SCOPED_TRACE(row.name);
    for (std::size_t piece = 1; piece <= row.xml.size(); ++piece) {
      XmlNodeCount count;
      for (std::size_t at = 0; at < row.xml.size(); at += piece)
        count.add(std::string_view(row.xml).substr(at, piece));
      EXPECT_EQ(count.count(), row.nodes) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace qm::test
