"""Character lexicon: readings, input codes and a short gloss per character, from Unihan."""
import unicodedata

from . import unihan

GLOSS_LIMIT = 60


def is_han(ch):
    return len(ch) == 1 and unicodedata.name(ch, "").startswith("CJK ")  and unicodedata.category(ch) == "Lo"


def quick_code(cangjie):
    """Quick (速成) takes the first and last Cangjie letters; a one-letter code stays as it is."""
    if len(cangjie) <= 1:
        return cangjie
    return cangjie[0] + cangjie[-1]


def short_gloss(definition):
    """The first senses of kDefinition, cut at a sense boundary to stay short."""
    senses = [s.strip() for s in definition.split(";") if s.strip()]
    out = ""
    for sense in senses:
        candidate = sense if not out else out + "; " + sense
        if out and len(candidate) > GLOSS_LIMIT:
            break
        out = candidate
    return out


def _reading_source(table, ch):
    """The entry whose readings describe ch: its own, else that of its first variant that has one."""
    entry = table.get(ch, {})
    if entry.get("kMandarin") or entry.get("kCantonese"):
        return entry
    for var in unihan.variants(entry):
        ventry = table.get(var, {})
        if ventry.get("kMandarin") or ventry.get("kCantonese"):
            return ventry
    return entry


def entry_for(table, zhuyin, ch):
    own = table.get(ch, {})
    src = _reading_source(table, ch)
    pinyin = src.get("kMandarin", "").split(" ")[0]
    jyutping = src.get("kCantonese", "").split(" ")[0]
    cangjie = own.get("kCangjie", "")
    gloss = short_gloss(own.get("kDefinition") or src.get("kDefinition", ""))
    return [pinyin, zhuyin.convert(pinyin), jyutping, cangjie, quick_code(cangjie), gloss]


def most_common(table, count):
    """The count most frequent characters by their 现代汉语频率词典 counts."""
    ranked = sorted(
        ((unihan.pinlu_total(e), ch) for ch, e in table.items() if unihan.pinlu_total(e) > 0),
        key=lambda t: (-t[0], ord(t[1])),
    )
    return [ch for _, ch in ranked[:count]]


def build(table, zhuyin, chars):
    """Returns (lexicon dict sorted by code point, coverage stats)."""
    lexicon = {}
    for ch in sorted(set(chars), key=ord):
        lexicon[ch] = entry_for(table, zhuyin, ch)
    return lexicon


def coverage(lexicon, chars):
    chars = set(chars)
    total = len(chars)
    def share(pred):
        n = sum(1 for c in chars if pred(lexicon.get(c)))
        return n, (100.0 * n / total if total else 100.0)
    return {
        "characters": total,
        "reading": share(lambda e: bool(e and (e[0] or e[1] or e[2]))),
        "pinyin": share(lambda e: bool(e and e[0])),
        "bopomofo": share(lambda e: bool(e and e[1])),
        "jyutping": share(lambda e: bool(e and e[2])),
        "cangjie": share(lambda e: bool(e and e[3])),
        "gloss": share(lambda e: bool(e and len(e) > 5 and e[5])),
    }


def common_with_variants(table, count):
    """The count most common Simplified characters, plus their Traditional forms."""
    def is_simplified_form(ch, e):
        simp = [unihan.cp_to_char(t) for t in e.get("kSimplifiedVariant", "").split()]
        return not simp or ch in simp

    simplified = {ch: e for ch, e in table.items() if is_simplified_form(ch, e)}
    top = most_common(simplified, count)
    out = list(top)
    for ch in top:
        for token in table[ch].get("kTraditionalVariant", "").split():
            out.append(unihan.cp_to_char(token))
    return out
