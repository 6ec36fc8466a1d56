"""The news extraction done with Python's html.parser, the peer of news_bench.

usage: news_peer.py PAGE OUTPUT ROUNDS
Reads PAGE (bytes, decoded as UTF-8 with replacement), and ROUNDS times builds the page's tree
with html.parser, collects the dates, headlines and body blocks by the same rules as ours,
gathers the trace lines and writes OUTPUT. Prints the best round's time in seconds.
"""
import sys
import time
from html.parser import HTMLParser

VOID = {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
        "keygen", "link", "meta", "param", "source", "track", "wbr"}
RAW = {"script", "style"}
BODY_CLASSES = "content-list-component yr-content-list-text text"


class Element:
    __slots__ = ("tag", "attrs", "children", "parent", "index")

    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.children, self.parent = tag, attrs, [], parent
        self.index = len(parent.children) if parent is not None else 0


class Leaf:
    __slots__ = ("kind", "data", "parent", "index")

    def __init__(self, kind, data, parent):
        self.kind, self.data, self.parent, self.index = kind, data, parent, len(parent.children)


class TreeBuilder(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Element("#document", [], None)
        self.stack = [self.root]

    def handle_starttag(self, tag, attrs):
        parent = self.stack[-1]
        element = Element(tag, attrs, parent)
        parent.children.append(element)
        if tag not in VOID:
            self.stack.append(element)

    def handle_startendtag(self, tag, attrs):
        parent = self.stack[-1]
        parent.children.append(Element(tag, attrs, parent))

    def handle_endtag(self, tag):
        for depth in range(len(self.stack) - 1, 0, -1):
            if self.stack[depth].tag == tag:
                del self.stack[depth:]
                return

    def handle_data(self, data):
        parent = self.stack[-1]
        parent.children.append(Leaf("text", data, parent))

    def handle_comment(self, data):
        parent = self.stack[-1]
        parent.children.append(Leaf("comment", data, parent))


def classes(element):
    for name, value in element.attrs:
        if name == "class":
            return (value or "").split()
    return []


def text_of(node):
    if isinstance(node, Leaf):
        return node.data if node.kind == "text" else ""
    out, stack = [], [node]
    while stack:
        current = stack.pop()
        if isinstance(current, Leaf):
            if current.kind == "text":
                out.append(current.data)
        else:
            stack.extend(reversed(current.children))
    return "".join(out)


def escape(text, attribute=False):
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return text.replace('"', "&quot;") if attribute else text


def outer_html(node):
    if isinstance(node, Leaf):
        if node.kind == "comment":
            return "<!--" + node.data + "-->"
        return node.data if node.parent.tag in RAW else escape(node.data)
    attrs = "".join(' %s="%s"' % (name, escape(value or "", True)) for name, value in node.attrs)
    if node.tag in VOID:
        return "<%s%s/>" % (node.tag, attrs)
    inner = "".join(outer_html(child) for child in node.children)
    return "<%s%s>%s</%s>" % (node.tag, attrs, inner, node.tag)


def follower_text(element):
    siblings = element.parent.children
    position = element.index + 2
    if position >= len(siblings) or not isinstance(siblings[position], Element):
        return ""
    return text_of(siblings[position])


def extract(page, output):
    builder = TreeBuilder()
    builder.feed(page)
    builder.close()
    dates, headlines, blocks = [], [], []
    stack = [builder.root]
    while stack:
        node = stack.pop()
        if isinstance(node, Leaf):
            continue
        names = classes(node)
        if node.tag == "span" and "timestamp__date--published" in names:
            dates.append(node)
        elif node.tag == "h1" and "headline__title" in names:
            headlines.append(node)
        elif node.tag == "div" and " ".join(names) == BODY_CLASSES:
            blocks.append(node)
        stack.extend(reversed(node.children))
    trace = []
    with open(output, "w", encoding="utf-8") as file:
        for date in dates:
            text = text_of(date)
            trace.append(text)
            file.write(text + "\n\n")
        for headline in headlines:
            text, follower = text_of(headline), follower_text(headline)
            trace += [text, follower]
            file.write(text + follower + "\n\n")
        for block in blocks:
            text = text_of(block)
            trace += [text, follower_text(block)]
            file.write(text + "\n\n")
    trace.append("[" + ", ".join(outer_html(block) for block in blocks[:3]) + "]")
    return trace


def main():
    page_path, output, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(page_path, "rb") as file:
        raw = file.read()
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        extract(raw.decode("utf-8", errors="replace"), output)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%.6f" % best)


if __name__ == "__main__":
    main()
