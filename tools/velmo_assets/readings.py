"""Readings in context: what each character of a poem is read as in that line.

pinyin-pro reads the Simplified lines and to-jyutping the Hong Kong lines (see
readings_in_context.cjs); the reviewed table data/classical_readings.tsv then
corrects what both, tuned to modern text, get wrong in classical verse. The
lexicon default of every character becomes its reading used most in the corpus,
and each poem record carries only the positions that differ from the defaults.

Record key "readings" (optional): {"p": "...", "j": "..."}, each a space-separated
list of L.Ireading items: line L (0-based), grapheme index I in that line (0-based),
then the toned pinyin ("p", valid for linesSc, linesTw and linesHk alike, which
align character for character) or the jyutping ("j"). Empty lists are left out.

Lexicon entries gain three elements after the gloss when a character has other
readings: [6] other pinyin readings, [7] their bopomofo (same order), [8] other
jyutping readings, each space-separated, most used first.
"""
import collections
import json
import os
import re
import subprocess
import unicodedata

from . import lexicon as lexicon_mod

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "readings_in_context.cjs")
SYSTEMS = ("p", "j")

_CONTEXT = re.compile(r"^([^\[\]]*)\[(.)\]([^\[\]]*)$")
_PINYIN = re.compile(r"^[a-zA-ZüÜ\u0300-\u036f\u00c0-\u01dc]+$")
_JYUTPING = re.compile(r"^[a-z]+[1-6]$")


def _nfc(text):
    return unicodedata.normalize("NFC", text)


# ------------------------------------------------------------------ libraries
def library_readings(records):
    """Per poem {"p": [[syllable per character]], "j": [[...]]} from pinyin-pro and to-jyutping."""
    payload = json.dumps([{"sc": r["linesSc"], "hk": r["linesHk"]} for r in records], ensure_ascii=False)
    done = subprocess.run(["node", SCRIPT], input=payload.encode("utf-8"), capture_output=True, check=False)
    if done.returncode != 0:
        raise SystemExit("readings in context failed: " + done.stderr.decode("utf-8", "replace"))
    out = json.loads(done.stdout.decode("utf-8"))
    for poem in out:
        for system in SYSTEMS:
            poem[system] = [[_nfc(s) for s in line] for line in poem[system]]
    return out


# ------------------------------------------------------------------ neutral tones
_TONE_MARKS = re.compile("[\u0304\u0301\u030c\u0300]")
# Tone sandhi forms the dictionaries list as entries of their own; a poem shows 一 yī and 不 bù.
_SANDHI = {"一": {"yí", "yì"}, "不": {"bú"}}


def toned(syllable):
    return bool(_TONE_MARKS.search(unicodedata.normalize("NFD", syllable)))


def _letters(syllable):
    return "".join(c for c in unicodedata.normalize("NFD", syllable) if c not in "\u0304\u0301\u030c\u0300")


def restore_tones(records, readings, table):
    """Verse keeps the full tone of every syllable: where pinyin-pro gives the neutral tone of a
    modern compound (君子 zi, 前头 tou, 寻思 si, 记得 de), the character takes its main dictionary
    reading, or when that is toneless too (Unihan gives 子 zi) the toned dictionary reading spelt
    the same. Characters with no such reading (了 le, 么 me) keep the neutral tone.
    Returns the number of positions changed."""
    changed = 0
    for rec, ctx in zip(records, readings):
        for li, line in enumerate(rec["linesSc"]):
            for i, ch in enumerate(line):
                value = ctx["p"][li][i]
                if not value or toned(value):
                    continue
                src = lexicon_mod._reading_source(table, ch)
                main = _nfc(src.get("kMandarin", "").split(" ")[0])
                if not toned(main):
                    spelt = [p for p in _dictionary_pinyin(ch, src) if toned(p) and _letters(p) == _letters(value)]
                    main = spelt[0] if spelt else ""
                if main:
                    ctx["p"][li][i] = main
                    changed += 1
    return changed


# ------------------------------------------------------------------ rhyme
# Characters whose level-tone reading verse keeps where they rhyme with level-tone syllables of
# one final: 看 "to look" rhymes as kān with 寒, 安, 干 (闺中只独看, 常得君王带笑看), and as kàn elsewhere;
# 过 "to pass, to visit" rhymes as guō with 歌, 多, 何 (闽中我旧过, 魑魅喜人过).
# character -> (pinyin, jyutping, toneless finals it rhymes with, the rhyme in Cantonese or None)
# Modern e, o and uo also come from the old entering tone (国 guó, 佛 fó) and from other rhymes
# (车 chē), so 过 also wants the rhyme to end in Cantonese -o (歌 go1, 多 do1, 河 ho4, 和 wo4, against
# 国 gwok3, 车 ce1); a neighbour of that rhyme in an oblique tone (堕 do6, 坐 co5) means the poem
# rhymes in the oblique tones, and 过 keeps guò.
_LEVEL_RHYME = {
    "看": ("kān", "hon1", ("an", "ian", "uan", "üan"), None),
    "过": ("guō", "gwo1", ("e", "o", "uo"), re.compile(r"^(?:[bpmfdtnlgkhwzcsj]|gw|kw|ng)?o([1-6])$")),
}
# Forms whose rhymes say nothing of the tone, where 过 keeps guò: the Shijing and Chuci predate the
# tone categories, Yuan songs rhyme level and oblique tones together, modern verse has neither.
# (看 keeps its older behaviour everywhere: the Yuan songs' 寒山 rhyme reads it kān.)
_TONELESS_RHYME_FORMS = {"诗经", "楚辞", "先秦歌谣", "元曲", "现代诗"}
_SENTENCE_END = "。！？"
_INITIAL = re.compile(r"^(?:zh|ch|sh|[bpmfdtnlgkhjqxrzcsyw])")


def _level(syllable):
    marks = unicodedata.normalize("NFD", syllable)
    return "\u0304" in marks or "\u0301" in marks


def rhyme_readings(records, readings):
    """Gives a _LEVEL_RHYME character its level-tone reading where it closes a sentence and the
    sentence before or after it in the poem closes on a level-tone syllable of the same finals,
    i.e. where it rhymes. Runs before the reviewed table, whose rows still decide a position.
    Returns the number of positions changed."""
    changed = 0
    for rec, ctx in zip(records, readings):
        ends = []
        for li, line in enumerate(rec["linesSc"]):
            for i, ch in enumerate(line):
                last = i + 1 == len(line)
                if (not last and line[i + 1] in _SENTENCE_END) or (last and ctx["p"][li][i]):
                    ends.append((li, i, ch))
        for k, (li, i, ch) in enumerate(ends):
            if ch not in _LEVEL_RHYME:
                continue
            pinyin, jyutping, finals, cantonese = _LEVEL_RHYME[ch]
            if cantonese and rec.get("form") in _TONELESS_RHYME_FORMS:
                continue
            rhymes = False
            for lj, j, _ in ends[max(k - 1, 0):k] + ends[k + 1:k + 2]:
                other = ctx["p"][lj][j]
                if cantonese:
                    same = cantonese.match(ctx["j"][lj][j] or "")
                    if not same:
                        continue
                    if same.group(1) not in "14":
                        rhymes = False
                        break
                if other and _level(other) and _INITIAL.sub("", _nfc(_letters(other))) in finals:
                    rhymes = True
                    if not cantonese:
                        break
            if rhymes:
                if ctx["p"][li][i] != pinyin or ctx["j"][li][i] != jyutping:
                    changed += 1
                ctx["p"][li][i], ctx["j"][li][i] = pinyin, jyutping
    return changed


# ------------------------------------------------------------------ reviewed table
class ClassicalTable:
    """Rows of data/classical_readings.tsv: a Simplified context with the character in brackets,
    its pinyin and jyutping ("-" leaves that system to the library), and a comment."""

    def __init__(self, path):
        self.rows = []
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                cols = line.split("\t")
                if len(cols) != 4 or not cols[3].strip():
                    raise SystemExit(f"{path}:{number}: want context, pinyin, jyutping and a comment")
                m = _CONTEXT.match(cols[0])
                if not m:
                    raise SystemExit(f"{path}:{number}: the context must mark one character as [x]")
                pinyin, jyutping = _nfc(cols[1]), cols[2]
                if pinyin != "-" and not _PINYIN.match(pinyin):
                    raise SystemExit(f"{path}:{number}: bad pinyin {pinyin!r}")
                if jyutping != "-" and not _JYUTPING.match(jyutping):
                    raise SystemExit(f"{path}:{number}: bad jyutping {jyutping!r}")
                before, char, after = m.groups()
                self.rows.append((before + char + after, len(before), pinyin, jyutping))

    def apply(self, records, readings):
        """Overrides library readings in place. The longest row matching a position decides it (the
        later row on a tie); its "-" restores the library's reading over a shorter row's, so a
        broad row ([为] wéi) can have exceptions that trust the library (胡[为]). Marks the
        positions whose jyutping a row gave in ctx["jset"] (a set of (line, index))."""
        used = collections.Counter()
        for rec, ctx in zip(records, readings):
            ctx["jset"] = set()
            for li, line in enumerate(rec["linesSc"]):
                won = {}
                for ri, (text, offset, pinyin, jyutping) in enumerate(self.rows):
                    start = line.find(text)
                    while start >= 0:
                        pos = start + offset
                        for system, value in (("p", pinyin), ("j", jyutping)):
                            if won.get((system, pos), (-1,))[0] <= len(text):
                                won[(system, pos)] = (len(text), ri, value)
                        start = line.find(text, start + 1)
                for (system, pos), (_, ri, value) in sorted(won.items()):
                    if value == "-":
                        continue
                    ctx[system][li][pos] = value
                    used[ri] += 1
                    if system == "j":
                        ctx["jset"].add((li, pos))
        return used


# ------------------------------------------------------------------ jyutping by pinyin
class JyutpingByPinyin:
    """Rows of data/jyutping_by_pinyin.tsv: a character, a pinyin reading of it and the jyutping
    that goes with that sense. Once the pinyin of a position is settled (the library and the
    reviewed table agree on it), the jyutping of that sense follows, unless a table row gave one:
    to-jyutping reads 重 "heavy" colloquially (cung5), 弹 "to play" as "pellet" (daan6)."""

    def __init__(self, path):
        self.pairs = {}
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                cols = line.split("\t")
                if len(cols) != 4 or not cols[3].strip() or len(cols[0]) != 1:
                    raise SystemExit(f"{path}:{number}: want character, pinyin, jyutping and a comment")
                pinyin = _nfc(cols[1])
                if not _PINYIN.match(pinyin) or not _JYUTPING.match(cols[2]):
                    raise SystemExit(f"{path}:{number}: bad reading {pinyin!r} / {cols[2]!r}")
                if (cols[0], pinyin) in self.pairs:
                    raise SystemExit(f"{path}:{number}: {cols[0]} {pinyin} is listed twice")
                self.pairs[(cols[0], pinyin)] = cols[2]

    def apply(self, records, readings):
        """Sets the jyutping of every position whose character and pinyin are listed; returns the
        number of positions changed."""
        changed = 0
        for rec, ctx in zip(records, readings):
            fixed = ctx.pop("jset", set())
            for li, line in enumerate(rec["linesSc"]):
                for i, ch in enumerate(line):
                    want = self.pairs.get((ch, ctx["p"][li][i]))
                    if want and (li, i) not in fixed and ctx["j"][li][i] and ctx["j"][li][i] != want:
                        ctx["j"][li][i] = want
                        changed += 1
        return changed


# ------------------------------------------------------------------ lexicon defaults
def _positions(rec):
    for li, (sc, tw, hk) in enumerate(zip(rec["linesSc"], rec["linesTw"], rec["linesHk"])):
        for i, chars in enumerate(zip(sc, tw, hk)):
            yield li, i, set(chars)


def usage(records, readings):
    """char -> system -> Counter of readings in context (each position counted once per character)."""
    counts = collections.defaultdict(lambda: {s: collections.Counter() for s in SYSTEMS})
    for rec, ctx in zip(records, readings):
        for li, i, chars in _positions(rec):
            for system in SYSTEMS:
                value = ctx[system][li][i]
                if value:
                    for ch in chars:
                        counts[ch][system][value] += 1
    return counts


_SYLLABLE = re.compile(r"^(?:[bpmfdtnlgkhjqxrzcsyw]|zh|ch|sh)?[aeiouü][a-zü]*$|^(?:ng|m|n|hm|hng|er)$")


def well_formed(ch, syllable):
    """A pinyin reading worth offering beside the one shown: a whole syllable (not kHanyuPinlu's
    erhua "r"), toned (not the modern neutral tones 上 shang of 晚上, 卜 bo of 萝卜), and not a
    tone sandhi form of 一 or 不. A toneless reading stays only as a character's default (了 le)."""
    bare = "".join(c for c in unicodedata.normalize("NFD", syllable) if not unicodedata.combining(c) or c == "\u0308")
    if not _SYLLABLE.match(unicodedata.normalize("NFC", bare).lower()):
        return False
    if syllable in _SANDHI.get(ch, ()):
        return False
    return toned(syllable)


def _offered(ch, syllable, known):
    return syllable in known or (toned(syllable) and syllable not in _SANDHI.get(ch, ()))


def _dictionary_pinyin(ch, entry):
    """Pinyin readings the dictionaries give (kMandarin, kHanyuPinlu, kXHC1983), each checked."""
    out = []
    for field in ("kMandarin", "kHanyuPinlu", "kXHC1983"):
        for token in entry.get(field, "").split():
            token = token.split(":")[-1].split("(")[0]
            for syl in token.split(","):
                syl = _nfc(syl)
                if syl and syl not in out and well_formed(ch, syl):
                    out.append(syl)
    return out


def rechoose_defaults(lex, table, zhuyin, counts, pairs=None):
    """Makes the most used reading in context each entry's default and keeps the others after the gloss.
    pairs (a JyutpingByPinyin) adds, after the jyutping used and Unihan's, the jyutping that goes with
    each pinyin reading offered: Unihan gives 行 hang4 alone, and a sense the corpus never reads in
    context (xìng "conduct", hang6) would otherwise be missing from the Cantonese readings offered."""
    changed = collections.Counter()
    by_pinyin = pairs.pairs if pairs else {}
    for ch, entry in lex.items():
        used = counts.get(ch)
        src = lexicon_mod._reading_source(table, ch)
        known = {"p": _dictionary_pinyin(ch, src), "j": src.get("kCantonese", "").split()}
        chosen = {}
        others = {}
        for system, idx in (("p", 0), ("j", 2)):
            current = entry[idx]
            ranked = []
            if used:
                ranked = [r for r, _ in sorted(used[system].items(), key=lambda t: (-t[1], t[0] != current, t[0]))]
            default = ranked[0] if ranked else current
            if default != current and current:
                changed[system] += 1
            # Context readings and the first lexicon reading pass the same check as the dictionaries'.
            rest = [r for r in ranked + [current] if r and (system == "j" or _offered(ch, r, known["p"]))]
            rest = [r for r in rest + known[system] if r != default]
            if system == "j":
                offered = [chosen["p"]] + others["p"]
                rest += [by_pinyin[(ch, p)] for p in offered if (ch, p) in by_pinyin and by_pinyin[(ch, p)] != default]
            chosen[system] = default
            others[system] = list(dict.fromkeys(rest))
        entry[0] = chosen["p"]
        entry[1] = zhuyin.convert(chosen["p"])
        entry[2] = chosen["j"]
        del entry[6:]
        if others["p"] or others["j"]:
            bopomofo = [zhuyin.convert(p) or "-" for p in others["p"]]
            entry += [" ".join(others["p"]), " ".join(bopomofo), " ".join(others["j"])]
    return changed


# ------------------------------------------------------------------ sparse record key
def attach(records, readings, lex):
    """Adds "readings" to every record whose readings differ anywhere from the lexicon defaults."""
    stored = 0
    for rec, ctx in zip(records, readings):
        items = {s: [] for s in SYSTEMS}
        for li, i, chars in _positions(rec):
            for system, idx in (("p", 0), ("j", 2)):
                value = ctx[system][li][i]
                if not value:
                    continue
                defaults = {lex[c][idx] if c in lex else "" for c in chars}
                if defaults != {value}:
                    items[system].append(f"{li}.{i}{value}")
        packed = {s: " ".join(v) for s, v in items.items() if v}
        rec.pop("readings", None)
        if packed:
            rec["readings"] = packed
            stored += sum(len(v) for v in items.values())
    return stored


def parse(packed):
    """The inverse of attach for one record: {system: {(line, index): reading}}."""
    out = {s: {} for s in SYSTEMS}
    for system, text in (packed or {}).items():
        for item in text.split():
            m = re.match(r"^(\d+)\.(\d+)(.+)$", item)
            out[system][(int(m.group(1)), int(m.group(2)))] = m.group(3)
    return out


# ------------------------------------------------------------------ test set
def load_cases(path):
    """(title, run, character, pinyin, jyutping) rows of a polyphone test set. A reading may list
    the readings accepted where editions disagree, separated by "|"; a sixth column, when present,
    is the comment giving the basis and is not read."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = [_nfc(c) for c in line.split("\t")]
            if len(cols) not in (5, 6):
                raise SystemExit(f"{path}:{number}: want title, run, character, pinyin, jyutping [, comment]")
            rows.append(tuple(cols[:5]))
    return rows


def case_files(folder):
    """Every test set of the folder, in name order."""
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".tsv"))


def accepted(value):
    """The readings a test case accepts: "xiá|xié" accepts either."""
    return set(value.split("|"))


_MARKS = re.compile(r"[，。！？、；：]")


def _bare_lines(records):
    """(record, line, text without marks, index in the line of each kept character)."""
    for ri, rec in enumerate(records):
        for li, line in enumerate(rec["linesSc"]):
            kept = [i for i, c in enumerate(line) if not _MARKS.match(c)]
            yield ri, li, "".join(line[i] for i in kept), kept


def locate(bare, records, title, run, char):
    """(record index, line, index) of char in the first line whose text without marks holds run,
    preferring poems whose title contains the given one; None when no line does."""
    found = []
    for ri, li, text, kept in bare:
        at = text.find(run)
        if at >= 0:
            found.append((title not in records[ri]["titleSc"], ri, li, kept[at + run.index(char)]))
    if not found:
        return None
    return min(found)[1:]


def measure(cases, records, lex_before, lib, final, lex_after):
    """Share of right pinyin and jyutping: lexicon alone, each library alone, and the result.
    lex_before and lex_after may be None (the lexicon figures are then left out)."""
    tally = collections.Counter()
    misses = []
    unplaced = []
    n = 0
    bare = list(_bare_lines(records))
    for title, run, char, pinyin, jyutping in cases:
        where = locate(bare, records, title, run, char)
        if where is None:
            unplaced.append(f"{title} {run}")
            continue
        n += 1
        ri, li, i = where
        want_p, want_j = accepted(pinyin), accepted(jyutping)
        sc, hk = records[ri]["linesSc"][li][i], records[ri]["linesHk"][li][i]
        if lex_before is not None:
            tally["lexicon p"] += lex_before.get(sc, [""])[0] in want_p
            tally["lexicon j"] += lex_before.get(hk, ["", "", ""])[2] in want_j
        tally["pinyin-pro p"] += lib[ri]["p"][li][i] in want_p
        tally["to-jyutping j"] += lib[ri]["j"][li][i] in want_j
        final_p, final_j = final[ri]["p"][li][i], final[ri]["j"][li][i]
        if lex_after is not None:
            got = parse(records[ri].get("readings"))
            final_p = got["p"].get((li, i), lex_after[sc][0])
            final_j = got["j"].get((li, i), lex_after[hk][2])
        tally["result p"] += final_p in want_p
        tally["result j"] += final_j in want_j
        if final_p not in want_p or final_j not in want_j:
            misses.append(f"{title} {run} {char}: {final_p}/{final_j}, want {pinyin}/{jyutping}")
    return n, tally, misses, unplaced
