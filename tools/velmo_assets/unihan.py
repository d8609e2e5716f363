"""Reads the fields we need from Debian's Unihan database (bz2 text files)."""
import bz2
import os

UNIHAN_DIR = "/usr/share/unicode"

WANTED = {
    "Readings": {"kMandarin", "kCantonese", "kDefinition", "kHanyuPinlu", "kXHC1983"},
    "DictionaryLikeData": {"kCangjie"},
    "Variants": {"kTraditionalVariant", "kSimplifiedVariant", "kZVariant", "kSemanticVariant"},
}


def cp_to_char(token):
    # Variant values look like "U+8A9E" or "U+8A9E<kMatthews"; keep the code point only.
    return chr(int(token.split("<")[0][2:], 16))


def load(unihan_dir=UNIHAN_DIR):
    """Returns {char: {field: value}} for the wanted fields."""
    table = {}
    for part, fields in WANTED.items():
        path = os.path.join(unihan_dir, f"Unihan_{part}.txt.bz2")
        with bz2.open(path, "rt", encoding="utf-8") as f:
            for line in f:
                if not line.startswith("U+"):
                    continue
                cp, field, value = line.rstrip("\n").split("\t", 2)
                if field in fields:
                    table.setdefault(chr(int(cp[2:], 16)), {})[field] = value
    return table


def variants(entry):
    """Code points named by the variant fields, in a fixed order of preference."""
    out = []
    for field in ("kSimplifiedVariant", "kTraditionalVariant", "kZVariant", "kSemanticVariant"):
        for token in entry.get(field, "").split():
            out.append(cp_to_char(token))
    return out


def pinlu_total(entry):
    """Sum of the 现代汉语频率词典 counts over all readings (0 when unlisted)."""
    total = 0
    for token in entry.get("kHanyuPinlu", "").split():
        if "(" in token:
            total += int(token[token.index("(") + 1 : token.index(")")])
    return total
