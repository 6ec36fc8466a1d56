/*
 * Checks a scan that picks out of an XML text the root's direct children with a given name and
 * attribute value, each as its piece of the source text. The answer has two layers: a list,
 * perhaps empty, when the scan can vouch for the text, and no value when it gives up and a parser
 * has to decide. The first test pins the lists, the second the giving up.
 */
#include "platform/formats/xml_root_children.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test {
namespace {

using Found = std::optional<std::vector<std::string_view>>;
using Elements = std::vector<std::string_view>;

// Both tests ask the same question, so a row differs from another only in its XML.
Found stylesIn(std::string_view xml) { return rootChildrenWith(xml, "style", "type", "paragraph"); }

TEST(XmlRootChildren, FindsTheChildrenOfTheRootWithTheAttribute) {
  const struct {
    const char* name;
    std::string_view xml;
    Elements expected;
  } cases[] = {
      {"an empty root", "<r/>", {}},
      {"children of any prefix, in order; their own children and other types left out",
       "<?xml version='1.0' encoding='UTF-8'?>\n<w:r a=\"1\">x<w:style w:type=\"paragraph\">a<b/></w:style>"
       "<w:style w:type=\"table\"/><style type='paragraph' id=\"2\"/><w:q><w:style "
       "w:type=\"paragraph\"/></w:q>"
       "<w:stylex w:type=\"paragraph\"/><w:style w:id=\"3\"/></w:r>\n",
       {"<w:style w:type=\"paragraph\">a<b/></w:style>", "<style type='paragraph' id=\"2\"/>"}},
      {"the first attribute of the name counts",
       "<r><s:style s:type=\"table\" type=\"paragraph\"/><style type=\"paragraph\" type=\"table\"/></r>",
       {"<style type=\"paragraph\" type=\"table\"/>"}},
      {"a value a parser may read as the one asked for",
       "<r><style type=\"&#112;aragraph\"/><style type=\"para\tgraph\"/><style type='a\"b>c'/></r>",
       {"<style type=\"&#112;aragraph\"/>", "<style type=\"para\tgraph\"/>"}},
      {"white space inside tags",
       "<r\n><style\ttype=\"paragraph\"\r\n/><style type=\"paragraph\" ></style ></r >",
       {"<style\ttype=\"paragraph\"\r\n/>", "<style type=\"paragraph\" ></style >"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Found found = stylesIn(row.xml);
    // A root without matches has to give an empty list, never the missing value, which would send
    // the caller to a parser; the next line also needs a value to dereference.
    ASSERT_TRUE(found.has_value());
    // Views compare by their characters, so quotes, tabs and line breaks inside a tag must come
    // back just as the source has them.
    EXPECT_EQ(*found, row.expected);
  }
}

TEST(XmlRootChildren, AnythingButPlainWellFormedXmlIsLeftToAParser) {
  // The NUL row gives its length, 3 + 1 + 4 = 8 bytes, because a view made from the bare literal
  // would end at the NUL and test the unclosed "<r>" instead.
  const std::pair<const char*, std::string_view> cases[] = {
      {"empty", ""},
      {"text alone", "styles"},
      {"a byte order mark", "\xEF\xBB\xBF<r/>"},
      {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>"},
      {"an unclosed declaration", "<?xml version=\"1.0\" <r/>"},
      {"a comment", "<r><!-- x --></r>"},
      {"CDATA", "<r><![CDATA[x]]></r>"},
      {"a processing instruction", "<r><?pi x?></r>"},
      {"a DTD", "<!DOCTYPE r []><r/>"},
      {"a NUL byte", std::string_view("<r>\0</r>", 8)},
      {"an unclosed root", "<r><style type=\"paragraph\"/>"},
      {"an unclosed child", "<r><style type=\"paragraph\"></r>"},
      {"a wrong end tag", "<r><a></b></r>"},
      {"an end tag without a start", "</r>"},
      {"a second root", "<r/><r/>"},
      {"text after the root", "<r/>x"},
      {"an unquoted value", "<r a=1/>"},
      {"an unclosed value", "<r a=\"1/>"},
      {"< inside a value", "<r a=\"<\"/>"},
      {"attributes run together", "<r a=\"1\"b=\"2\"/>"},
      {"white space around =", "<r a =\"1\"/>"},
      {"a bad name", "<r><1a/></r>"},
      {"a lone <", "<r>a < b</r>"},
      {"a / inside a tag", "<r a=\"1\" / ></r>"},
  };
  for (const auto& [name, xml] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(stylesIn(xml).has_value());
  }
}

}  // namespace
}  // namespace qm::test
