#!/usr/bin/env python3
"""Writes COUNT .docx documents (pydocx_NNN.docx) into the folder given, made by python-docx
from its default template as a user's script would: its styles part carries the template's
latent styles and table styles (about 350 KB). Each document has a title, 20-60 paragraphs
with some bold and italic runs, a bulleted list, a numbered list and a table in the
template's table style, drawn from a fixed list of words with a seed of its own, so the set is
the same however many processes write it."""
import multiprocessing
import random
import sys

import docx

WORDS = ("garden river stone window letter morning harvest silver meadow lantern orchard "
         "ledger compass pocket thistle marble hollow beacon cradle timber saddle willow "
         "well-known e-mail re-enter quarterly report figures budget meeting").split()


def sentence(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(6, 16))).capitalize() + "."


def paragraph(document, rng, style=None):
    item = document.add_paragraph(style=style)
    for index in range(rng.randint(1, 4)):
        run = item.add_run((" " if index else "") + sentence(rng))
        roll = rng.random()
        run.bold = roll < 0.1
        run.italic = 0.1 <= roll < 0.2


def write(folder, index):
    rng = random.Random(20261221 + index)
    document = docx.Document()
    document.add_heading(sentence(rng), level=1)
    for number in range(rng.randint(20, 60)):
        if number % 15 == 14:
            document.add_heading(sentence(rng), level=2)
        paragraph(document, rng)
    for style in ("List Bullet", "List Number"):
        for _ in range(3):
            paragraph(document, rng, style)
    table = document.add_table(rows=4, cols=2, style="Light Grid Accent 1")
    for row in table.rows:
        row.cells[0].text = rng.choice(WORDS)
        row.cells[1].text = str(rng.randint(1, 99))
    document.save("%s/pydocx_%03d.docx" % (folder, index))


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    with multiprocessing.Pool() as pool:
        pool.starmap(write, [(folder, index) for index in range(count)])


main()
