"""Readers for the pinned chinese-poetry package and the hand-entered public-domain poems.

Each reader yields Raw records in the script of its source; selection rules for the
large collections (全唐诗, 全宋诗, 全宋词, 元曲) live here too, so that what ends up in
the corpus can be traced to one function.
"""
import glob
import json
import math
import os
import re
from dataclasses import dataclass, field

GONGDIAO = ("正宫", "中吕", "南吕", "仙吕", "黄钟", "大石调", "小石调", "般涉调", "商调", "商角调", "双调",
            "越调", "歇指调", "宫调", "角调", "高平调", "道宫")


@dataclass
class Raw:
    title: str
    author: str
    lines: list
    script: str  # "s" or "t": the script the source is written in
    era: str
    form: str
    source: str
    origin: str  # which reader produced it, for category rules and ordering
    tags: list = field(default_factory=list)
    appreciation: str = ""
    rank: int = 0
    section: str = ""


def _load(root, rel):
    path = rel if os.path.isabs(rel) or rel.startswith(root) else os.path.join(root, rel)
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _num_files(root, pattern):
    """Files like poet.tang.12000.json in numeric order (glob order is not stable across machines)."""
    files = [p for p in glob.glob(os.path.join(root, pattern)) if re.search(r"\.\d+\.json$", p)]
    return sorted(files, key=lambda p: (int(re.search(r"\.(\d+)\.json$", p).group(1)), p))


# ---------------------------------------------------------------- small collections

SHIJING_SOURCE = {"国风": "诗经·国风", "小雅": "诗经·小雅", "大雅": "诗经·大雅",
                  "周颂": "诗经·周颂", "鲁颂": "诗经·鲁颂", "商颂": "诗经·商颂"}


def split_sentences(stanza):
    """A 诗经 stanza is one string; readers want one sentence per line."""
    parts = re.findall(r"[^。！？]+[。！？]?", stanza)
    return [p for p in (x.strip() for x in parts) if p]


def shijing(root):
    for p in _load(root, "shijing/shijing.json"):
        chapter = p["chapter"]
        if chapter not in SHIJING_SOURCE:
            # 雅 and 颂 are split by section in the data: 小雅/大雅 and 周颂/鲁颂/商颂.
            key = next((k for k in SHIJING_SOURCE if p["section"].startswith(k[:2]) or k in p["section"]), None)
            key = key or next(k for k in SHIJING_SOURCE if chapter in k)
        else:
            key = chapter
        lines = [s for stanza in p["content"] for s in split_sentences(stanza)]
        yield Raw(p["title"], "佚名", lines, "s", "夏商周", "诗经", SHIJING_SOURCE[key], "shijing", section=p["section"])


PRE_QIN_CHUCI = {"屈原", "宋玉", "景差"}


def chuci(root):
    for p in _load(root, "chuci/chuci.json"):
        era = "夏商周" if p["author"] in PRE_QIN_CHUCI else "秦汉"
        title = p["title"] if p["title"] == p["section"] else p["section"] + "·" + p["title"]
        yield Raw(title, p["author"], p["content"], "s", era, "楚辞", "楚辞", "chuci")


def caocao(root):
    for p in _load(root, "caocaoshiji/caocao.json"):
        yield Raw(p["title"], "曹操", p["paragraphs"], "s", "魏晋南北朝", "乐府", "曹操诗集", "caocao")


def _flatten_anthology(items):
    """mengxue anthologies nest numbered parts (其一, 其二 …) inside one poem."""
    for p in items:
        paras = p["paragraphs"]
        if paras and isinstance(paras[0], dict):
            for sub in paras:
                yield p["chapter"] + "·" + sub["subchapter"], p["author"], sub["paragraphs"]
        else:
            yield _anthology_title(p["chapter"], p.get("subchapter") or ""), p["author"], paras


def _anthology_title(chapter, sub):
    """The subchapter mixes alternative titles ("A / B") with part numbers; keep only a part number."""
    m = re.search(r"其[一二三四五六七八九十]+$", sub)
    if m and "其" not in chapter and " / " not in sub:
        return chapter + "·" + m.group(0)
    return chapter


TSSBS_FORMS = {"樂府": "乐府"}


def tangshi300(root):
    data = _load(root, "mengxue/tangshisanbaishou.json")
    tags = {}
    for p in _load(root, "quantangshi/唐诗三百首.json"):
        tags[(p["author"], p["title"])] = p.get("tags", [])
    for rank, group in enumerate(data["content"]):
        form = TSSBS_FORMS.get(group["type"], "唐诗")
        for title, author, lines in _flatten_anthology(group["content"]):
            t = tags.get((author, title)) or tags.get((author, title.split("·")[0]), [])
            yield Raw(title, author, lines, "t", "唐五代", form, "唐诗三百首", "tangshi300",
                      tags=[group["type"]] + list(t))


def qianjiashi(root):
    data = _load(root, "mengxue/qianjiashi.json")
    for group in data["content"]:
        for title, author, lines in _flatten_anthology(group["content"]):
            m = re.match(r"（(.)）(.+)", author)
            dyn, name = (m.group(1), m.group(2)) if m else ("唐", author)
            if dyn == "唐":
                yield Raw(title, name, lines, "t", "唐五代", "唐诗", "全唐诗", "qianjiashi", tags=[group["type"]])
            else:
                yield Raw(title, name, lines, "t", "宋金", "古诗", "古诗文译注赏析典藏", "qianjiashi",
                          tags=[group["type"]])


def shuimo(root):
    for p in _load(root, "shuimotangshi/shuimotangshi.json"):
        yield Raw(p["title"], p["author"], p["paragraphs"], "s", "唐五代", "唐诗", "全唐诗", "shuimo",
                  appreciation=(p.get("prologue") or "").strip())


def first_phrase(lines):
    text = "".join(lines)
    m = re.match(r"[^，。、；：！？,.;:!?\s]+", text)
    return m.group(0) if m else text[:6]


def ci_title(rhythmic, lines, subtitles):
    """A ci has only its tune name: title it tune·first phrase, or tune·its well-known subtitle."""
    tune = rhythmic.split("·")[0].split(" ")[0]
    phrase = first_phrase(lines)
    return tune + "·" + subtitles.get((tune, phrase), phrase)


def nantang(root, subtitles):
    for p in _load(root, "wudaishici/nantang/poetrys.json"):
        yield Raw(ci_title(p["rhythmic"], p["paragraphs"], subtitles), p["author"], p["paragraphs"], "s",
                  "唐五代", "宋词", "南唐二主词", "nantang")


def huajian(root, subtitles):
    for path in sorted(glob.glob(os.path.join(root, "wudaishici/huajianji/huajianji-*-juan.json"))):
        for p in _load(root, path):
            yield Raw(ci_title(p["rhythmic"], p["paragraphs"], subtitles), p["author"], p["paragraphs"], "s",
                      "唐五代", "宋词", "全唐诗", "huajian")


def songci300(root, subtitles):
    for p in _load(root, "songci/宋词三百首.json"):
        yield Raw(ci_title(p["rhythmic"], p["paragraphs"], subtitles), p["author"], p["paragraphs"], "s",
                  "宋金", "宋词", "宋词三百首", "songci300", tags=p.get("tags", []))


def nalan(root):
    for p in _load(root, "nalanxingde/纳兰性德诗集.json"):
        # The data leaves off the punctuation at the end of every line.
        lines = [l if re.search(r"[。！？，、；：]$", l) else l + "。" for l in p["para"]]
        yield Raw(p["title"], "纳兰性德", lines, "s", "清", "清词", "纳兰性德诗集", "nalan")


# ---------------------------------------------------------------- large collections, selected

def error_ids(root):
    ids = set()
    for path in glob.glob(os.path.join(root, "quantangshi/error/*.json")):
        for p in _load(root, path):
            if isinstance(p, dict) and p.get("id"):
                ids.add(p["id"])
    return ids


def _rank_table(root, pattern, key_fields):
    table = {}
    for path in _num_files(root, pattern):
        for r in _load(root, path):
            key = tuple(r.get(k, "") for k in key_fields)
            table[key] = max(table.get(key, 0), int(r.get("so360") or 0))
    return table


def per_author_quota(n, factor=1.5, cap=None):
    k = int(math.floor(factor * math.sqrt(n) + 0.5))
    return min(k, cap) if cap else k


def _eligible(lines, lo=2, hi=8):
    return lo <= len(lines) <= hi and not any("□" in l for l in lines)


def _select_by_rank(poems, rank, authors, key_of, quota_of, pinned=()):
    """Per author, the best-ranked eligible poems; ties keep the data's order."""
    by_author = {}
    for i, p in enumerate(poems):
        by_author.setdefault(p["author"], []).append((i, p))
    chosen = []
    for author in authors:
        items = by_author.get(author, [])
        quota = quota_of(len(items))
        ranked = sorted(
            (it for it in items if _eligible(it[1]["paragraphs"])),
            key=lambda it: (-rank.get(key_of(it[1]), 0), it[0]),
        )
        for i, p in ranked[:quota]:
            chosen.append((i, p, rank.get(key_of(p), 0)))
    picked = {i for i, _, _ in chosen}
    for i, p in enumerate(poems):
        text = "".join(p["paragraphs"])
        if i not in picked and any(p["author"] == a and text.startswith(s) for a, s in pinned):
            chosen.append((i, p, rank.get(key_of(p), 0)))
    chosen.sort(key=lambda t: t[0])
    return chosen


def quantangshi(root, authors, pinned):
    bad = error_ids(root)
    poems = [p for path in _num_files(root, "quantangshi/poet.tang.*.json") for p in _load(root, path)
             if p.get("id") not in bad]
    rank = _rank_table(root, "rank/poet/poet.tang.rank.*.json", ("author", "title"))
    for _, p, score in _select_by_rank(poems, rank, authors, lambda p: (p["author"], p["title"]),
                                       per_author_quota, pinned):
        yield Raw(p["title"], p["author"], p["paragraphs"], "t", "唐五代", "唐诗", "全唐诗", "quantangshi",
                  rank=score)


def quansongshi(root, authors):
    bad = error_ids(root)
    poems = [p for path in _num_files(root, "quantangshi/poet.song.*.json") for p in _load(root, path)
             if p.get("id") not in bad]
    rank = _rank_table(root, "rank/poet/poet.song.rank.*.json", ("author", "title"))
    for _, p, score in _select_by_rank(poems, rank, authors, lambda p: (p["author"], p["title"]),
                                       lambda n: per_author_quota(n, 1.0, 40)):
        yield Raw(p["title"], p["author"], p["paragraphs"], "t", "宋金", "古诗", "古诗文译注赏析典藏",
                  "quansongshi", rank=score)


def quansongci(root, authors, subtitles, pinned):
    poems = [p for path in _num_files(root, "songci/ci.song.*.json") for p in _load(root, path)]
    for p in poems:
        p["title"] = p["rhythmic"]
    rank = _rank_table(root, "rank/ci/ci.song.rank.*.json", ("author", "rhythmic"))
    for _, p, score in _select_by_rank(poems, rank, authors, lambda p: (p["author"], p["rhythmic"]),
                                       per_author_quota, pinned):
        yield Raw(ci_title(p["rhythmic"], p["paragraphs"], subtitles), p["author"], p["paragraphs"], "s",
                  "宋金", "宋词", "全宋词", "quansongci", rank=score)


# Tunes that open a suite (套数): on their own in the data they are fragments.
SUITE_HEADS = {"新水令", "一枝花", "斗鹌鹑", "端正好", "粉蝶儿", "醉花阴", "点绛唇", "哨遍", "耍孩儿", "集贤宾",
               "青杏子", "八声甘州", "夜行船", "赏花时", "乔牌儿", "祆神急", "骂玉郎", "村里迓鼓", "新时令"}


def _qupai_names(items):
    """Tune names seen as a whole segment after "・" in the data's titles."""
    seen = {}
    for p in items:
        parts = p["title"].split("・")
        if len(parts) == 2 and re.fullmatch(r"[\u4e00-\u9fff]{2,5}", parts[1]):
            seen[parts[1]] = seen.get(parts[1], 0) + 1
    return sorted((n for n, c in seen.items() if c >= 2), key=lambda n: (-len(n), n))


def yuanqu(root):
    items = _load(root, "yuanqu/yuanqu.json")
    tunes = _qupai_names(items)
    for p in items:
        parts = p["title"].split("・")
        if len(parts) != 2 or parts[0] not in GONGDIAO:
            continue
        lines = p["paragraphs"]
        text = "".join(lines)
        # Merged suites and stage directions are not single songs.
        if not 1 <= len(lines) <= 8 or re.search(r"[（(）)□]|套数|^幺|之[一二三四五六七八九]", text):
            continue
        rest = parts[1]
        tune = next((t for t in tunes if rest.startswith(t)), None)
        if tune is None or tune in SUITE_HEADS or re.search(r"[（，。]", rest):
            continue
        title = tune if rest == tune else tune + "·" + rest[len(tune):]
        lines = [re.sub(r"。。$", "。", l.rstrip()) for l in lines]
        lines = [l[:-2] + l[-1] if l.endswith(("！。", "？。")) else l for l in lines]
        yield Raw(title, p["author"], lines, "s", "元", "元曲", "全元曲", "yuanqu")


def public_domain(path):
    with open(path, encoding="utf-8") as f:
        for p in json.load(f):
            yield Raw(p["title"], p["author"], p["lines"], "s", p["era"], p["form"], "公版典籍", "public",
                      tags=[t for t in (p.get("theme"), p.get("emotion")) if t])
