#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Where the .docx walk (docx_html_walk.h) writes. It calls markup() with whole tags,
// attributeValue() inside a tag for an attribute's value, and text() with the document's own
// characters (unescaped UTF-8 as the XML gave them, tabs and line feeds included). mark() and
// rewind() take back tags that turned out to hold nothing; written() tells whether anything came
// since a mark.
//
// TextSink writes only the strings that an HTML5 parser finds in the HTML the walk describes, joined: the
// text as the parser's input stream hands it on. Within a stretch of text that no tag interrupts, a carriage
// return (alone or before a line feed) becomes one line feed; an ill-formed UTF-8 sequence becomes U+FFFD as
// far as its longest well-formed prefix; control characters other than tab, line feed, form feed and carriage
// return, and the non-characters, become U+FFFD.
class TextSink {
 public:
  struct Mark {
    std::size_t events;
    bool tagPending;
  };

  explicit TextSink(std::string& out) : out_(out), stretchBegin_(out.size()) {}
  void markup(std::string_view) {
    tagPending_ = true;
    ++events_;
  }
  void attributeValue(std::string_view) {}
  void text(std::string_view text);
  Mark mark() const { return {events_, tagPending_}; }
  bool written(Mark since) const { return events_ != since.events; }
  void rewind(Mark to) {
    events_ = to.events;
    tagPending_ = to.tagPending;
  }
  // Hands on the last stretch of text; call once the walk is over.
  void finish();

 private:
  std::string& out_;
  std::size_t stretchBegin_;  // where the text since the last tag, not yet decoded, begins in out_
  std::size_t events_ = 0;
  bool tagPending_ = false;
};

}  // namespace qm
