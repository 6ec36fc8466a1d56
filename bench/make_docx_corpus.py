#!/usr/bin/env python3
"""Writes the Markdown sources of the docx benchmark: COUNT small documents of 20-60
paragraphs (small_NNN.md) and one of BIG paragraphs (big.md), into the folder given. Words are
drawn from a fixed list with a fixed seed, with some bold and italic words, curly quotes,
hyphenated words, a list and a table in each small document, so the files look like prose."""
import random
import sys

WORDS = ("garden river stone window letter morning harvest silver meadow lantern orchard "
         "ledger compass pocket thistle marble hollow beacon cradle timber saddle willow "
         "well-known e-mail re-enter quarterly report figures budget meeting").split()


def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(6, 16))]
    for i in range(len(words)):
        roll = rng.random()
        if roll < 0.05:
            words[i] = "**" + words[i] + "**"
        elif roll < 0.10:
            words[i] = "*" + words[i] + "*"
        elif roll < 0.13:
            words[i] = "\u201c" + words[i] + "\u201d"
    return " ".join(words).capitalize() + "."


def paragraph(rng, most=4):
    return " ".join(sentence(rng) for _ in range(rng.randint(1, most)))


def small(rng):
    parts = ["# " + sentence(rng)]
    for _ in range(rng.randint(20, 60)):
        parts.append(paragraph(rng))
    parts.append("\n".join("- " + sentence(rng) for _ in range(3)))
    parts.append("| Item | Count |\n|---|---|\n" + "\n".join(
        "| %s | %d |" % (rng.choice(WORDS), rng.randint(1, 99)) for _ in range(3)))
    return "\n\n".join(parts) + "\n"


def main():
    folder, count, big = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(20261220)
    for index in range(count):
        with open("%s/small_%03d.md" % (folder, index), "w", encoding="utf-8") as out:
            out.write(small(rng))
    with open("%s/big.md" % folder, "w", encoding="utf-8") as out:
        out.write("\n\n".join(paragraph(rng, 2 if i % 3 == 0 else 1) for i in range(big)) + "\n")


main()
