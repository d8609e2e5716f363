"""Assembles the corpus: read, clean, de-duplicate, convert scripts, categorise, slug."""
import os
import re

from . import categories, jsonio, sources, textconv
from .slugs import Slugger

ERAS = ("夏商周", "秦汉", "魏晋南北朝", "唐五代", "宋金", "元", "明", "清", "近现代")
ERA_TC = {"夏商周": "夏商周", "秦汉": "秦漢", "魏晋南北朝": "魏晉南北朝", "唐五代": "唐五代", "宋金": "宋金",
          "元": "元", "明": "明", "清": "清", "近现代": "近現代"}
FORMS = ("唐诗", "宋词", "诗经", "楚辞", "元曲", "清词", "古诗", "先秦歌谣", "汉乐府", "乐府", "辞赋", "现代诗")
SOURCES = ("公版典籍", "唐诗三百首", "全唐诗", "宋词三百首", "全宋词", "全元曲", "南唐二主词", "曹操诗集", "楚辞",
           "纳兰性德诗集", "诗经·国风", "诗经·小雅", "诗经·大雅", "诗经·周颂", "诗经·鲁颂", "诗经·商颂",
           "古诗文译注赏析典藏")

# Within an era, anthologies come before selections from the complete collections.
ORIGIN_ORDER = ("featured", "shijing", "chuci", "public", "caocao", "tangshi300", "qianjiashi", "shuimo",
                "quantangshi", "nantang", "huajian", "songci300", "quansongci", "quansongshi", "yuanqu", "nalan")

_PUNCT = str.maketrans({",": "，", "?": "？", "!": "！", ":": "：", ";": "；", "\u3000": "", " ": ""})
_NOTE = re.compile(r"[（(][^）)]*[）)]")
_HAN = re.compile(r"[\u3400-\u9fff\U00020000-\U0003ffff]")


def _join_split_notes(lines):
    """A variant note the source broke across lines ("……哀。(猿", "一作：鸣)") is joined back,
    so the note is dropped whole instead of leaving a stray line."""
    out = []
    for line in lines:
        if out and isinstance(line, str) and isinstance(out[-1], str) and _open_note(out[-1]):
            out[-1] += line
        else:
            out.append(line)
    return out


def _open_note(line):
    return max(line.rfind("("), line.rfind("（")) > max(line.rfind(")"), line.rfind("）"))


def clean_lines(lines):
    """Drops editorial notes and lines with lost characters (□), normalises punctuation."""
    out = []
    for line in _join_split_notes(lines):
        if not isinstance(line, str) or "□" in line:
            continue
        line = _NOTE.sub("", line).translate(_PUNCT).strip()
        line = re.sub(r"[。]{2,}", "。", line)
        if not _HAN.search(line):
            continue
        # A couplet of two equal clauses ending in a comma is a full sentence (床前明月光，疑是地上霜，).
        m = re.fullmatch(r"([^，。]+)，([^，。]+)，", line)
        if m and len(m.group(1)) == len(m.group(2)):
            line = line[:-1] + "。"
        out.append(line)
    return out


def apply_corrections(raws, corrections):
    """Replaces the text of the poems tools/data/text_corrections.json names (a source that cut
    a poem short or misprinted a character); a correction that matches nothing is an error, so a
    new package version cannot silently leave the old text in place."""
    for fix in corrections:
        hits = [r for r in raws if (r.origin, r.title, r.author) == (fix["origin"], fix["title"], fix["author"])]
        if len(hits) != 1:
            raise SystemExit(f"text correction {fix['title']}/{fix['author']}: {len(hits)} poems match")
        raw = hits[0]
        if "lines" in fix:
            raw.lines = list(fix["lines"])
        # Keywords of restored lines can tip the keyword classification; a tag settles it.
        raw.tags = list(raw.tags) + [t for t in fix.get("tags", []) if t not in raw.tags]
        for old, new in fix.get("replace", []):
            where = [i for i, line in enumerate(raw.lines) if old in line]
            if len(where) != 1:
                raise SystemExit(f"text correction {fix['title']}: {old!r} found in {len(where)} lines")
            raw.lines[where[0]] = raw.lines[where[0]].replace(old, new)


def _first_han(text, n):
    return "".join(_HAN.findall(text))[:n]


class Builder:
    def __init__(self, data_root, tools_data, unihan_table):
        self.root = data_root
        self.data = tools_data
        self.unihan = unihan_table
        self.overrides = textconv.load_overrides(os.path.join(tools_data, "tc_overrides.tsv"))
        self.featured = jsonio.load(os.path.join(tools_data, "featured.json"))
        self.pinned = jsonio.load(os.path.join(tools_data, "pinned.json"))
        self.subtitles = {(t, p): s for t, p, s in jsonio.load(os.path.join(tools_data, "ci_subtitles.json"))}
        self.corrections = jsonio.load(os.path.join(tools_data, "text_corrections.json"))["corrections"]
        self.stats = {}

    # ------------------------------------------------------------ gather
    def gather(self):
        R, sub = self.root, self.subtitles
        raws = []
        raws += sources.shijing(R)
        raws += sources.chuci(R)
        raws += sources.public_domain(os.path.join(self.data, "public_domain_poems.json"))
        raws += sources.caocao(R)
        t300 = list(sources.tangshi300(R))
        raws += t300
        raws += sources.qianjiashi(R)
        raws += sources.shuimo(R)
        tang_authors = sorted({r.author for r in t300})
        raws += sources.quantangshi(R, tang_authors, [tuple(x) for x in self.pinned["quantangshi"]])
        raws += sources.nantang(R, sub)
        raws += sources.huajian(R, sub)
        s300 = list(sources.songci300(R, sub))
        raws += s300
        ci_authors = sorted({r.author for r in s300} | {a for a, _ in self.pinned["quansongci"]})
        raws += sources.quansongci(R, ci_authors, sub, [tuple(x) for x in self.pinned["quansongci"]])
        raws += sources.quansongshi(R, self._song_poets(raws))
        raws += sources.yuanqu(R)
        raws += sources.nalan(R)
        return raws

    @staticmethod
    def _song_poets(raws):
        """Song shi poets: those of 千家诗 (named in Traditional, as 全宋诗 names them)."""
        return sorted({r.author for r in raws if r.origin == "qianjiashi" and r.era == "宋金"})

    # ------------------------------------------------------------ build
    def build(self):
        raws = self.gather()
        apply_corrections(raws, self.corrections)
        for r in raws:
            r.lines = clean_lines(r.lines)
            r.title = _NOTE.sub("", r.title).strip().translate(_PUNCT) or r.title
            r.title = r.title.replace("・", "·").replace(" ", "·")
        raws = [r for r in raws if r.lines]

        conv = textconv.Converter(self.overrides)
        for r in raws:
            for t in [r.title, r.author, *r.lines]:
                conv.request(r.script, t, r.form)
        for f in self.featured:
            conv.request("s", f["title"], "")
        conv.run()

        records, seen_text, seen_title = [], set(), set()
        featured = {(f["author"], f["opening"]): f for f in self.featured}
        found = set()
        dropped = 0
        for r in raws:
            title = conv.from_simplified(r.title, r.form) if r.script == "s" else conv.from_traditional(r.title, r.form)
            author = conv.from_simplified(r.author, r.form) if r.script == "s" else conv.from_traditional(r.author, r.form)
            lines = [conv.from_simplified(l, r.form) if r.script == "s" else conv.from_traditional(l, r.form)
                     for l in r.lines]
            sc_text = "".join(l[0] for l in lines)
            key_text = (author[0], _first_han(sc_text, 10))
            # Anonymous poems share titles (诗经 has three 扬之水): only their text tells them apart.
            key_title = (author[0], title[0]) if author[0] not in ("佚名", "无名氏") else key_text
            if key_text in seen_text or key_title in seen_title:
                dropped += 1
                continue
            seen_text.add(key_text)
            seen_title.add(key_title)
            feat = featured.get((author[0], _first_han(sc_text, 6)))
            origin = r.origin
            if feat is not None:
                found.add((feat["author"], feat["opening"]))
                origin = "featured"
                if feat.get("title"):
                    title = conv.from_simplified(feat["title"], "")
            theme, emotion = categories.classify(title[0], sc_text, r.form, r.tags)
            if feat is not None:
                theme, emotion = feat.get("theme", theme), feat.get("emotion", emotion)
            rec = {
                "titleSc": title[0], "titleTw": title[1], "titleHk": title[2],
                "authorSc": author[0], "authorTc": author[1],
                "dynastySc": r.era, "dynastyTc": ERA_TC[r.era],
                "form": r.form, "theme": theme, "emotion": emotion, "source": r.source,
                "linesSc": [l[0] for l in lines], "linesTw": [l[1] for l in lines], "linesHk": [l[2] for l in lines],
                "translations": {}, "appreciation": {},
            }
            if feat is not None and feat.get("en"):
                rec["translations"]["en"] = feat["en"]
            if r.appreciation:
                rec["appreciation"]["zh-CN"] = r.appreciation
            elif feat is not None and feat.get("zh"):
                rec["appreciation"]["zh-CN"] = feat["zh"]
            rec["_order"] = (self._feature_rank(feat), ERAS.index(r.era), ORIGIN_ORDER.index(origin))
            records.append(rec)
        missing = [f for f in self.featured if (f["author"], f["opening"]) not in found]
        if missing:
            raise SystemExit("featured poems not found: " + ", ".join(f["title"] for f in missing))
        records.sort(key=lambda rec: rec["_order"])  # stable: the data's order inside a group

        slugger = Slugger(self.unihan)
        for rec in records:
            del rec["_order"]
            slug = slugger.assign(rec["titleSc"], rec["authorSc"])
            ordered = {"id": slug, "slug": slug}
            ordered.update(rec)
            rec.clear()
            rec.update(ordered)
        self.stats["duplicates dropped"] = dropped
        self.stats["overrides"] = sum(len(v) for v in self.overrides.values())
        self._check(records)
        return records

    def _feature_rank(self, feat):
        if feat is None:
            return len(self.featured)
        return next(i for i, f in enumerate(self.featured) if f is feat)

    @staticmethod
    def _check(records):
        for rec in records:
            assert rec["dynastySc"] in ERAS, rec
            assert rec["form"] in FORMS, rec
            assert rec["source"] in SOURCES, rec
            assert rec["theme"] in categories.THEMES, rec
            assert rec["emotion"] in categories.EMOTIONS, rec
            assert len(rec["linesSc"]) == len(rec["linesTw"]) == len(rec["linesHk"]), rec
