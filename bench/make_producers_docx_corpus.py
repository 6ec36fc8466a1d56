#!/usr/bin/env python3
"""Writes a set of .docx documents as different producers write them into the folder given,
PER documents of each kind (default 12), each kind with a seed of its own:

- word_NNN.docx: written here as Word writes a document: a styles part of 40-300 KB (latent
  styles for every built-in style, paragraph, character and table styles), a numbering part of
  nine-level lists, a theme, settings with revision ids, a font table, a header and a footer, an
  image, and a body whose runs are cut at revision ids, with bookmarks, proofing marks, complex
  and simple fields, hyperlinks, tracked insertions and deletions, footnotes and endnotes,
  tables with merged cells, a text box in mc:AlternateContent and inline pictures;
- lo_html_NNN.docx and lo_odt_NNN.docx: LibreOffice's own (`soffice --headless --convert-to
  docx`) from HTML written here and from OpenDocument that pandoc makes of Markdown written
  here (with footnotes);
- pandoc_NNN.docx: pandoc's, from Markdown written here (`pandoc -o`);
- pydocx_NNN.docx: python-docx's, by bench/make_python_docx_corpus.py (Debian's python3-docx,
  run by the PYTHON of the environment, /usr/bin/python3 by default).

Words come from a fixed list; the same arguments give the same documents but for the dates and
ids that LibreOffice writes itself. Needs pandoc and LibreOffice (soffice) on the PATH."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

WORDS = ("garden river stone window letter morning harvest silver meadow lantern orchard "
         "ledger compass pocket thistle marble hollow beacon cradle timber saddle willow "
         "well-known e-mail re-enter quarterly report figures budget meeting caf\u00e9 na\u00efve "
         "\u201cquoted\u201d it\u2019s").split()

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
# The namespaces Word 2016 declares on the root of every part it writes.
ROOT_NAMESPACES = (
    'xmlns:wpc="http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas" '
    'xmlns:cx="http://schemas.microsoft.com/office/drawing/2014/chartex" '
    'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'xmlns:o="urn:schemas-microsoft-com:office:office" '
    'xmlns:r="' + R + '" '
    'xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math" '
    'xmlns:v="urn:schemas-microsoft-com:vml" '
    'xmlns:wp14="http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing" '
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:w10="urn:schemas-microsoft-com:office:word" '
    'xmlns:w="' + W + '" '
    'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" '
    'xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" '
    'xmlns:w16se="http://schemas.microsoft.com/office/word/2015/wordml/symex" '
    'xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup" '
    'xmlns:wpi="http://schemas.microsoft.com/office/word/2010/wordprocessingInk" '
    'xmlns:wne="http://schemas.microsoft.com/office/word/2006/wordml" '
    'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
    'mc:Ignorable="w14 w15 w16se wp14"')
XML = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
# A 1x1 PNG.
PIXEL = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                      "1f15c4890000000d49444154789c6360f8cf00000301010018dd8db00000000049454e44ae426082")


def sentence(rng, low=6, high=16):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high))).capitalize() + "."


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class WordDocument:
    """The parts of one document written as Word writes them."""

    def __init__(self, rng):
        self.rng = rng
        self.rsids = ["00%06X" % rng.randrange(1 << 24) for _ in range(rng.randint(20, 400))]
        self.footnotes = []
        self.endnotes = []
        self.links = []
        self.para_id = rng.randrange(1 << 28)

    def rsid(self):
        return self.rng.choice(self.rsids)

    def run_properties(self):
        rng = self.rng
        props = ""
        if rng.random() < 0.3:
            props += '<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Arial"/>'
        if rng.random() < 0.1:
            props += "<w:b/><w:bCs/>"
        if rng.random() < 0.1:
            props += "<w:i/><w:iCs/>"
        if rng.random() < 0.2:
            props += '<w:sz w:val="22"/><w:szCs w:val="22"/>'
        if rng.random() < 0.2:
            props += '<w:lang w:val="en-GB"/>'
        return "<w:rPr>" + props + "</w:rPr>" if props else ""

    def runs(self, text):
        """text as Word cuts it: runs at revision ids, proofing marks and bookmarks between."""
        rng = self.rng
        out = []
        words = text.split(" ")
        at = 0
        while at < len(words):
            take = rng.randint(1, 8)
            piece = " ".join(words[at:at + take]) + (" " if at + take < len(words) else "")
            at += take
            roll = rng.random()
            if roll < 0.05:
                out.append('<w:proofErr w:type="spellStart"/>')
            elif roll < 0.08:
                name = "_Ref%d" % rng.randrange(10 ** 9)
                out.append('<w:bookmarkStart w:id="%d" w:name="%s"/><w:bookmarkEnd w:id="%d"/>'
                           % (rng.randrange(1000), name, rng.randrange(1000)))
            space = ' xml:space="preserve"' if piece != piece.strip() else ""
            out.append('<w:r w:rsidR="%s" w:rsidRPr="%s">%s<w:t%s>%s</w:t></w:r>'
                       % (self.rsid(), self.rsid(), self.run_properties(), space, escape(piece)))
        return "".join(out)

    def inline_extras(self):
        """What Word puts between runs now and then: fields, links, changes, notes, pictures."""
        rng = self.rng
        roll = rng.random()
        if roll < 0.08:
            return ('<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve">'
                    ' REF _Ref123 \\h </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>'
                    '<w:r><w:t>%s</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>'
                    % escape(rng.choice(WORDS)))
        if roll < 0.12:
            return ('<w:fldSimple w:instr=" DATE \\@ &quot;d MMMM yyyy&quot; "><w:r><w:t>21 December 2026'
                    '</w:t></w:r></w:fldSimple>')
        if roll < 0.2:
            self.links.append("http://127.0.0.1/%s?id=%d&amp;p=2" % (rng.choice(WORDS[:20]), rng.randrange(999)))
            return ('<w:hyperlink r:id="rIdLink%d" w:history="1"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/>'
                    '</w:rPr><w:t>%s</w:t></w:r></w:hyperlink>' % (len(self.links), escape(rng.choice(WORDS))))
        if roll < 0.27:
            return ('<w:ins w:id="%d" w:author="A. Writer" w:date="2026-11-02T10:%02d:00Z"><w:r><w:t xml:space='
                    '"preserve"> %s</w:t></w:r></w:ins><w:del w:id="%d" w:author="A. Writer" w:date='
                    '"2026-11-02T10:00:00Z"><w:r><w:delText>%s</w:delText></w:r></w:del>'
                    % (rng.randrange(9999), rng.randrange(60), escape(sentence(rng, 2, 5)), rng.randrange(9999),
                       escape(rng.choice(WORDS))))
        if roll < 0.31:
            self.footnotes.append(sentence(rng))
            return ('<w:r><w:rPr><w:rStyle w:val="FootnoteReference"/></w:rPr><w:footnoteReference w:id="%d"/>'
                    '</w:r>' % (len(self.footnotes) + 1))
        if roll < 0.33:
            self.endnotes.append(sentence(rng))
            return ('<w:r><w:rPr><w:rStyle w:val="EndnoteReference"/></w:rPr><w:endnoteReference w:id="%d"/>'
                    '</w:r>' % (len(self.endnotes) + 1))
        if roll < 0.35:
            return ('<w:r><w:rPr><w:noProof/></w:rPr><w:drawing><wp:inline distT="0" distB="0" distL="0" '
                    'distR="0"><wp:extent cx="914400" cy="914400"/><wp:docPr id="%d" name="Picture"/>'
                    '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData '
                    'uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic xmlns:pic='
                    '"http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id="0" '
                    'name="image1.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rIdImage"/>'
                    '<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>'
                    '<a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
                    '</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>'
                    % rng.randrange(1, 999))
        if roll < 0.36:
            box = escape(sentence(rng, 3, 8))
            return ('<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor '
                    'simplePos="0" relativeHeight="2" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">'
                    '<wp:simplePos x="0" y="0"/><wp:extent cx="1828800" cy="457200"/><wp:docPr id="%d" '
                    'name="Text Box"/><a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
                    '<a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
                    '<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>%s</w:t></w:r></w:p></w:txbxContent>'
                    '</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>'
                    '</mc:Choice><mc:Fallback><w:pict><v:shape id="Text Box 1" style="width:144pt;height:36pt">'
                    '<v:textbox><w:txbxContent><w:p><w:r><w:t>%s</w:t></w:r></w:p></w:txbxContent></v:textbox>'
                    '</v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>' % (rng.randrange(999), box, box))
        return ""

    def paragraph(self, text, style=None, numbering=None):
        self.para_id += 1
        props = ""
        if style:
            props += '<w:pStyle w:val="%s"/>' % style
        if numbering:
            props += '<w:numPr><w:ilvl w:val="%d"/><w:numId w:val="%d"/></w:numPr>' % numbering
        if self.rng.random() < 0.3:
            props += '<w:spacing w:after="120" w:line="276" w:lineRule="auto"/>'
        if self.rng.random() < 0.1:
            props += '<w:jc w:val="both"/>'
        if self.rng.random() < 0.3:
            props += '<w:rPr><w:lang w:val="en-GB"/></w:rPr>'
        body = self.runs(text)
        if self.rng.random() < 0.5:
            body += self.inline_extras()
        if self.rng.random() < 0.05:
            body = '<w:r><w:lastRenderedPageBreak/></w:r>' + body
        return ('<w:p w14:paraId="%08X" w14:textId="77777777" w:rsidR="%s" w:rsidRDefault="%s" w:rsidP="%s">'
                '%s%s</w:p>' % (self.para_id, self.rsid(), self.rsid(), self.rsid(),
                                "<w:pPr>" + props + "</w:pPr>" if props else "", body))

    def table(self):
        rng = self.rng
        columns = rng.randint(2, 5)
        grid = "".join('<w:gridCol w:w="%d"/>' % (9000 // columns) for _ in range(columns))
        rows = []
        for row in range(rng.randint(2, 8)):
            cells = []
            column = 0
            while column < columns:
                span = 2 if row == 0 and column + 1 < columns and rng.random() < 0.2 else 1
                props = '<w:tcW w:w="%d" w:type="dxa"/>' % (9000 // columns * span)
                if span > 1:
                    props += '<w:gridSpan w:val="2"/>'
                cells.append("<w:tc><w:tcPr>%s</w:tcPr>%s</w:tc>"
                             % (props, self.paragraph(sentence(self.rng, 1, 4))))
                column += span
            rows.append('<w:tr w:rsidR="%s" w:rsidTr="%s"><w:trPr><w:trHeight w:val="300"/></w:trPr>%s</w:tr>'
                        % (self.rsid(), self.rsid(), "".join(cells)))
        return ('<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/><w:tblLook '
                'w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" '
                'w:noVBand="1"/></w:tblPr><w:tblGrid>%s</w:tblGrid>%s</w:tbl>' % (grid, "".join(rows)))

    def body(self):
        rng = self.rng
        blocks = [self.paragraph(sentence(rng, 3, 8), "Title")]
        for number in range(rng.randint(15, 120)):
            roll = rng.random()
            if number % 12 == 0:
                blocks.append(self.paragraph(sentence(rng, 2, 6), "Heading%d" % rng.randint(1, 3)))
            elif roll < 0.08:
                for _ in range(rng.randint(2, 6)):
                    blocks.append(self.paragraph(sentence(rng), "ListParagraph", (rng.randint(0, 1), rng.randint(1, 3))))
            elif roll < 0.12:
                blocks.append(self.table())
            else:
                text = " ".join(sentence(rng) for _ in range(rng.randint(1, 5)))
                blocks.append(self.paragraph(text, "BodyText" if roll < 0.3 else None))
        blocks.append('<w:sectPr w:rsidR="%s"><w:headerReference w:type="default" r:id="rIdHeader"/>'
                      '<w:footerReference w:type="default" r:id="rIdFooter"/><w:footnotePr><w:numRestart '
                      'w:val="eachSect"/></w:footnotePr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" '
                      'w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>'
                      '<w:cols w:space="708"/><w:docGrid w:linePitch="360"/></w:sectPr>' % self.rsid())
        return XML + "<w:document %s><w:body>%s</w:body></w:document>" % (ROOT_NAMESPACES, "".join(blocks))

    def notes(self, kind, texts):
        separators = ('<w:%s w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:%s>'
                      '<w:%s w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r>'
                      '</w:p></w:%s>' % (kind, kind, kind, kind))
        notes = "".join('<w:%s w:id="%d"><w:p><w:pPr><w:pStyle w:val="%sText"/></w:pPr><w:r><w:rPr><w:rStyle '
                        'w:val="%sReference"/></w:rPr><w:%sRef/></w:r><w:r><w:t xml:space="preserve"> %s</w:t>'
                        '</w:r></w:p></w:%s>' % (kind, i + 1, kind.capitalize(), kind.capitalize(), kind,
                                                 escape(text), kind) for i, text in enumerate(texts))
        return XML + "<w:%ss %s>%s%s</w:%ss>" % (kind, ROOT_NAMESPACES, separators, notes, kind)


def word_styles(rng):
    """A styles part as Word writes it: defaults, latent styles for every built-in name, and the
    styles the template defines, many of them table styles with conditional formats."""
    latent = "".join('<w:lsdException w:name="%s" w:uiPriority="%d" w:semiHidden="1" w:unhideWhenUsed="1"/>'
                     % (name, rng.randint(1, 99)) for name in
                     ["heading %d" % i for i in range(1, 10)] + ["toc %d" % i for i in range(1, 10)] +
                     ["Grid Table %d Light Accent %d" % (i, j) for i in range(1, 8) for j in range(1, 7)] +
                     ["List Table %d Accent %d" % (i, j) for i in range(1, 8) for j in range(1, 7)] +
                     ["Style %d" % i for i in range(rng.randint(60, 200))])
    styles = ['<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
              '<w:qFormat/><w:rsid w:val="00A1B2C3"/></w:style>',
              '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>'
              '<w:pPr><w:contextualSpacing/></w:pPr><w:rPr><w:sz w:val="56"/></w:rPr></w:style>',
              '<w:style w:type="paragraph" w:styleId="BodyText"><w:name w:val="Body Text"/><w:basedOn '
              'w:val="Normal"/><w:pPr><w:spacing w:after="120"/></w:pPr></w:style>',
              '<w:style w:type="paragraph" w:styleId="ListParagraph"><w:name w:val="List Paragraph"/><w:basedOn '
              'w:val="Normal"/><w:pPr><w:ind w:left="720"/><w:contextualSpacing/></w:pPr></w:style>',
              '<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/><w:rPr><w:color '
              'w:val="0563C1"/><w:u w:val="single"/></w:rPr></w:style>']
    for level in range(1, 10):
        styles.append('<w:style w:type="paragraph" w:styleId="Heading%d"><w:name w:val="heading %d"/><w:basedOn '
                      'w:val="Normal"/><w:next w:val="Normal"/><w:link w:val="Heading%dChar"/><w:uiPriority '
                      'w:val="9"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="240"/>'
                      '<w:outlineLvl w:val="%d"/></w:pPr><w:rPr><w:rFonts w:asciiTheme="majorHAnsi"/><w:sz '
                      'w:val="%d"/></w:rPr></w:style>' % (level, level, level, level - 1, 36 - 2 * level))
    for kind in ("Footnote", "Endnote"):
        styles.append('<w:style w:type="paragraph" w:styleId="%sText"><w:name w:val="%s text"/><w:basedOn '
                      'w:val="Normal"/></w:style><w:style w:type="character" w:styleId="%sReference"><w:name '
                      'w:val="%s reference"/><w:rPr><w:vertAlign w:val="superscript"/></w:rPr></w:style>'
                      % (kind, kind.lower(), kind, kind.lower()))
    conditional = "".join('<w:tblStylePr w:type="%s"><w:rPr><w:b/></w:rPr><w:tblPr/><w:tcPr><w:tcBorders>'
                          '<w:top w:val="single" w:sz="4" w:color="4472C4"/></w:tcBorders><w:shd w:val="clear" '
                          'w:fill="D9E2F3"/></w:tcPr></w:tblStylePr>' % part
                          for part in ("firstRow", "lastRow", "firstCol", "lastCol", "band1Vert", "band1Horz"))
    styles.append('<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:tblPr><w:tblBorders>'
                  '<w:top w:val="single" w:sz="4"/></w:tblBorders></w:tblPr></w:style>')
    for number in range(rng.randint(10, 180)):
        styles.append('<w:style w:type="table" w:styleId="GridTable%dLight"><w:name w:val="Grid Table %d Light"/>'
                      '<w:basedOn w:val="TableNormal"/><w:uiPriority w:val="46"/><w:pPr><w:spacing w:after="0"/>'
                      '</w:pPr><w:tblPr><w:tblStyleRowBandSize w:val="1"/></w:tblPr>%s</w:style>'
                      % (number, number, conditional))
    return (XML + '<w:styles %s><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" '
            'w:eastAsiaTheme="minorHAnsi"/><w:sz w:val="22"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>'
            '<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr>'
            '</w:pPrDefault></w:docDefaults><w:latentStyles w:defLockedState="0" w:defUIPriority="99" '
            'w:count="376">%s</w:latentStyles>%s</w:styles>' % (ROOT_NAMESPACES, latent, "".join(styles)))


def word_numbering():
    def abstract(number, ordered):
        levels = "".join('<w:lvl w:ilvl="%d" w:tplc="0409000F"><w:start w:val="1"/><w:numFmt w:val="%s"/>'
                         '<w:lvlText w:val="%s"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="%d" '
                         'w:hanging="360"/></w:pPr></w:lvl>'
                         % (level, "decimal" if ordered else "bullet", "%%%d." % (level + 1) if ordered else "\u2022",
                            720 * (level + 1)) for level in range(9))
        return ('<w:abstractNum w:abstractNumId="%d" w15:restartNumberingAfterBreak="0"><w:nsid w:val="1A2B3C%02d"/>'
                '<w:multiLevelType w:val="hybridMultilevel"/>%s</w:abstractNum>' % (number, number, levels))
    abstracts = abstract(0, False) + abstract(1, True) + abstract(2, True)
    nums = "".join('<w:num w:numId="%d"><w:abstractNumId w:val="%d"/></w:num>' % (i + 1, i) for i in range(3))
    return XML + "<w:numbering %s>%s%s</w:numbering>" % (ROOT_NAMESPACES, abstracts, nums)


def word_part_around(kind, text):
    return XML + ('<w:%s %s><w:p><w:pPr><w:pStyle w:val="%s"/></w:pPr><w:r><w:t>%s</w:t></w:r><w:r>'
                  '<w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE '
                  '</w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r>'
                  '<w:fldChar w:fldCharType="end"/></w:r></w:p></w:%s>'
                  % (kind, ROOT_NAMESPACES, kind.capitalize(), escape(text), kind))


def write_word(path, rng):
    document = WordDocument(rng)
    body = document.body()
    rels = [("rIdStyles", "styles", "styles.xml"), ("rIdNumbering", "numbering", "numbering.xml"),
            ("rIdSettings", "settings", "settings.xml"), ("rIdWeb", "webSettings", "webSettings.xml"),
            ("rIdFonts", "fontTable", "fontTable.xml"), ("rIdTheme", "theme", "theme/theme1.xml"),
            ("rIdFootnotes", "footnotes", "footnotes.xml"), ("rIdEndnotes", "endnotes", "endnotes.xml"),
            ("rIdHeader", "header", "header1.xml"), ("rIdFooter", "footer", "footer1.xml"),
            ("rIdImage", "image", "media/image1.png")]
    items = "".join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (i, REL, t, target) for i, t, target in rels)
    items += "".join('<Relationship Id="rIdLink%d" Type="%shyperlink" Target="%s" TargetMode="External"/>'
                     % (i + 1, REL, link) for i, link in enumerate(document.links))
    package_rels = ('<Relationship Id="rId3" Type="%sextended-properties" Target="docProps/app.xml"/>'
                    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/'
                    'metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId1" '
                    'Type="%sofficeDocument" Target="word/document.xml"/>' % (REL, REL))
    relationships = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '%s</Relationships>')
    main = "application/vnd.openxmlformats-officedocument.wordprocessingml."
    overrides = [("/word/document.xml", main + "document.main+xml"), ("/word/styles.xml", main + "styles+xml"),
                 ("/word/numbering.xml", main + "numbering+xml"), ("/word/settings.xml", main + "settings+xml"),
                 ("/word/footnotes.xml", main + "footnotes+xml"), ("/word/endnotes.xml", main + "endnotes+xml"),
                 ("/word/header1.xml", main + "header+xml"), ("/word/footer1.xml", main + "footer+xml"),
                 ("/word/fontTable.xml", main + "fontTable+xml"), ("/word/webSettings.xml", main + "webSettings+xml"),
                 ("/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml")]
    types = (XML + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default '
             'Extension="png" ContentType="image/png"/><Default Extension="rels" ContentType='
             '"application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
             'ContentType="application/xml"/>%s</Types>'
             % "".join('<Override PartName="%s" ContentType="%s"/>' % item for item in overrides))
    settings = (XML + '<w:settings %s><w:zoom w:percent="100"/><w:trackRevisions/><w:defaultTabStop w:val="720"/>'
                '<w:characterSpacingControl w:val="doNotCompress"/><w:rsids>%s</w:rsids><w:compat><w:compatSetting '
                'w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>'
                '</w:settings>' % (ROOT_NAMESPACES, "".join('<w:rsid w:val="%s"/>' % r for r in document.rsids)))
    fonts = (XML + '<w:fonts %s>%s</w:fonts>' % (ROOT_NAMESPACES, "".join(
        '<w:font w:name="%s"><w:panose1 w:val="020F0502020204030204"/><w:charset w:val="00"/><w:family '
        'w:val="swiss"/><w:pitch w:val="variable"/><w:sig w:usb0="E4002EFF" w:usb1="C000247B" w:usb2="00000009" '
        'w:usb3="00000000" w:csb0="000001FF" w:csb1="00000000"/></w:font>' % name
        for name in ("Calibri", "Times New Roman", "Calibri Light", "Arial", "Symbol"))))
    theme = (XML + '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">'
             '<a:themeElements><a:clrScheme name="Office">%s</a:clrScheme><a:fontScheme name="Office"><a:majorFont>'
             '<a:latin typeface="Calibri Light"/>%s</a:majorFont><a:minorFont><a:latin typeface="Calibri"/>%s'
             '</a:minorFont></a:fontScheme></a:themeElements></a:theme>'
             % ("".join('<a:accent%d><a:srgbClr val="4472C4"/></a:accent%d>' % (i, i) for i in range(1, 7)),
                "".join('<a:font script="S%d" typeface="Font %d"/>' % (i, i) for i in range(40)),
                "".join('<a:font script="S%d" typeface="Font %d"/>' % (i, i) for i in range(40))))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml", types)
        package.writestr("_rels/.rels", XML + relationships % package_rels)
        package.writestr("docProps/core.xml", XML + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/'
                         'package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>'
                         'Report</dc:title><dc:creator>A. Writer</dc:creator></cp:coreProperties>')
        package.writestr("docProps/app.xml", XML + '<Properties xmlns="http://schemas.openxmlformats.org/'
                         'officeDocument/2006/extended-properties"><Application>Microsoft Office Word</Application>'
                         '</Properties>')
        package.writestr("word/document.xml", body)
        package.writestr("word/_rels/document.xml.rels", XML + relationships % items)
        package.writestr("word/styles.xml", word_styles(rng))
        package.writestr("word/numbering.xml", word_numbering())
        package.writestr("word/settings.xml", settings)
        package.writestr("word/webSettings.xml", XML + '<w:webSettings %s><w:optimizeForBrowser/></w:webSettings>'
                         % ROOT_NAMESPACES)
        package.writestr("word/fontTable.xml", fonts)
        package.writestr("word/theme/theme1.xml", theme)
        package.writestr("word/footnotes.xml", document.notes("footnote", document.footnotes))
        package.writestr("word/endnotes.xml", document.notes("endnote", document.endnotes))
        package.writestr("word/header1.xml", word_part_around("hdr", "Quarterly report"))
        package.writestr("word/footer1.xml", word_part_around("ftr", "Page "))
        package.writestr("word/media/image1.png", PIXEL)


def write_html(path, rng):
    parts = ["<html><head><meta charset='utf-8'><title>%s</title></head><body>" % escape(sentence(rng, 2, 5)),
             "<h1>%s</h1>" % escape(sentence(rng, 2, 6))]
    for number in range(rng.randint(15, 80)):
        roll = rng.random()
        if number % 10 == 9:
            parts.append("<h2>%s</h2>" % escape(sentence(rng, 2, 6)))
        elif roll < 0.08:
            tag = rng.choice(("ul", "ol"))
            parts.append("<%s>%s</%s>" % (tag, "".join("<li>%s</li>" % escape(sentence(rng)) for _ in range(3)), tag))
        elif roll < 0.12:
            rows = "".join("<tr><td>%s</td><td>%d</td></tr>" % (escape(rng.choice(WORDS)), rng.randint(1, 99))
                           for _ in range(rng.randint(2, 6)))
            parts.append("<table border='1'><tr><th>Item</th><th>Count</th></tr>%s</table>" % rows)
        else:
            words = [escape(w) for w in " ".join(sentence(rng) for _ in range(rng.randint(1, 4))).split(" ")]
            for i in range(len(words)):
                roll = rng.random()
                if roll < 0.05:
                    words[i] = "<b>%s</b>" % words[i]
                elif roll < 0.1:
                    words[i] = "<i>%s</i>" % words[i]
                elif roll < 0.12:
                    words[i] = "<a href='http://127.0.0.1/%d'>%s</a>" % (rng.randrange(999), words[i])
                elif roll < 0.13:
                    words[i] += "<br>"
            parts.append("<p>%s</p>" % " ".join(words))
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(parts) + "</body></html>\n")


def write_markdown(path, rng):
    parts = ["# " + sentence(rng, 2, 6)]
    notes = []
    for number in range(rng.randint(15, 80)):
        roll = rng.random()
        if number % 10 == 9:
            parts.append("## " + sentence(rng, 2, 6))
        elif roll < 0.08:
            marker = rng.choice(("-", "1."))
            parts.append("\n".join("%s %s" % (marker, sentence(rng)) for _ in range(3)))
        elif roll < 0.12:
            parts.append("| Item | Count |\n|---|---|\n" + "\n".join(
                "| %s | %d |" % (rng.choice(WORDS), rng.randint(1, 99)) for _ in range(rng.randint(2, 6))))
        else:
            text = " ".join(sentence(rng) for _ in range(rng.randint(1, 4)))
            if rng.random() < 0.1:
                notes.append(sentence(rng))
                text += "[^%d]" % len(notes)
            if rng.random() < 0.1:
                text += " See [%s](http://127.0.0.1/%d)." % (rng.choice(WORDS), rng.randrange(999))
            parts.append(text)
    parts.extend("[^%d]: %s" % (i + 1, note) for i, note in enumerate(notes))
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n\n".join(parts) + "\n")


def libreoffice(sources, folder, work, options=()):
    """Converts sources to .docx in folder with one LibreOffice, in a profile of its own."""
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", *options, "--convert-to",
                    "docx:MS Word 2007 XML", "--outdir", folder] + sources, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    folder = os.path.abspath(sys.argv[1])
    per = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    work = tempfile.mkdtemp(prefix="qm-producers.")
    try:
        pages, opendocuments = [], []
        for index in range(per):
            write_word("%s/word_%03d.docx" % (folder, index), random.Random(1000 + index))
            html = "%s/lo_html_%03d.html" % (work, index)
            write_html(html, random.Random(2000 + index))
            markdown = "%s/lo_odt_%03d.md" % (work, index)
            write_markdown(markdown, random.Random(3000 + index))
            subprocess.run(["pandoc", "-o", markdown[:-3] + ".odt", markdown], check=True)
            pages.append(html)
            opendocuments.append(markdown[:-3] + ".odt")
            markdown = "%s/pandoc_%03d.md" % (work, index)
            write_markdown(markdown, random.Random(4000 + index))
            subprocess.run(["pandoc", "-o", "%s/pandoc_%03d.docx" % (folder, index), markdown], check=True)
        # HTML opens in Writer/Web, which has no .docx filter, unless Writer's own HTML filter reads it.
        libreoffice(pages, folder, work, ["--infilter=HTML (StarWriter)"])
        libreoffice(opendocuments, folder, work)
        subprocess.run([os.environ.get("PYTHON", "/usr/bin/python3"),
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_python_docx_corpus.py"),
                        folder, str(per)], check=True)
    finally:
        shutil.rmtree(work)


main()
