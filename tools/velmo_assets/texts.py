"""Translations, appreciations and word notes written for the most-read poems.

Source: tools/data/texts/<slug>.json, one file per poem (see tools/README.md). Each file
gives, for zh-CN and en, a translation with one string per corpus line, an
appreciation in paragraphs and word notes. They become the record's `translations`
and `appreciation` (arrays joined with line feeds), and the service's notes files,
which are generated only from here so the two never disagree.
"""
import os
import re

from . import jsonio

LANGS = ("zh-CN", "en")
TEXT_KEYS = ("translation", "appreciation", "notes")
_PAIR = re.compile(r'\{s\("([^"]+)"\),\s*s\("([^"]+)"\)\}')


def load(texts_dir):
    """All texts files, keyed by slug; a file whose name and slug differ is refused."""
    texts = {}
    if not os.path.isdir(texts_dir):
        return texts
    for name in sorted(os.listdir(texts_dir)):
        if not name.endswith(".json"):
            continue
        doc = jsonio.load(os.path.join(texts_dir, name))
        if doc.get("slug") != name[:-5]:
            raise SystemExit(f"texts/{name}: slug {doc.get('slug')!r} differs from the file name")
        texts[doc["slug"]] = doc
    return texts


def _strings(value):
    return isinstance(value, list) and value and all(isinstance(s, str) and s.strip() for s in value)


def check(texts, records):
    """Every file names a corpus poem by slug, title and author, and is complete in both languages."""
    by_slug = {r["slug"]: r for r in records}
    problems = []
    for slug, doc in texts.items():
        rec = by_slug.get(slug)
        if rec is None:
            problems.append(f"{slug}: no such poem in the corpus")
            continue
        if doc.get("title") != rec["titleSc"] or doc.get("author") != rec["authorSc"]:
            problems.append(f"{slug}: title/author {doc.get('title')}/{doc.get('author')} "
                            f"differ from the corpus {rec['titleSc']}/{rec['authorSc']}")
        for lang in LANGS:
            entry = doc.get(lang)
            if not isinstance(entry, dict):
                problems.append(f"{slug}: no {lang} entry")
                continue
            for key in TEXT_KEYS:
                if not _strings(entry.get(key)):
                    problems.append(f"{slug}: {lang} {key} missing or empty")
            if _strings(entry.get("translation")) and len(entry["translation"]) != len(rec["linesSc"]):
                problems.append(f"{slug}: {lang} translation has {len(entry['translation'])} lines, "
                                f"the poem {len(rec['linesSc'])}")
        en = doc.get("en") or {}
        if not (isinstance(en.get("title"), str) and en["title"].strip()
                and isinstance(en.get("author"), str) and en["author"].strip()):
            problems.append(f"{slug}: en title or author missing")
    if problems:
        raise SystemExit("texts:\n  " + "\n  ".join(problems))


def apply(records, texts):
    """Puts the written texts on their records, in place of any older ones."""
    for rec in records:
        doc = texts.get(rec["slug"])
        if doc is None:
            continue
        for lang in LANGS:
            rec["translations"][lang] = "\n".join(doc[lang]["translation"])
            rec["appreciation"][lang] = "\n".join(doc[lang]["appreciation"])


def english_labels(table_cpp):
    """English names of themes and emotions, as the app's string tables spell them."""
    with open(table_cpp, encoding="utf-8") as f:
        source = f.read()
    labels = {}
    for fn in ("englishThemes", "englishEmotions"):
        start = source.index(f"{fn}()")
        body = source[start:source.index("return map;", start)]
        labels[fn] = dict(_PAIR.findall(body))
    return labels["englishThemes"], labels["englishEmotions"]


def notes(records, texts, themes, emotions):
    """The service's notes files, keyed by slug, in the corpus order."""
    out = {}
    for rec in records:
        doc = texts.get(rec["slug"])
        if doc is None:
            continue
        zh, en = doc["zh-CN"], doc["en"]
        if rec["theme"] not in themes or rec["emotion"] not in emotions:
            raise SystemExit(f"{rec['slug']}: no English label for {rec['theme']} / {rec['emotion']}")
        out[rec["slug"]] = {
            "slug": rec["slug"],
            "notes": {
                "zh-CN": {
                    "title": rec["titleSc"], "author": rec["authorSc"],
                    "theme": rec["theme"], "emotion": rec["emotion"],
                    "translation": zh["translation"], "appreciation": zh["appreciation"], "notes": zh["notes"],
                },
                "en": {
                    "title": en["title"], "author": en["author"],
                    "theme": themes[rec["theme"]], "emotion": emotions[rec["emotion"]],
                    "translation": en["translation"], "appreciation": en["appreciation"], "notes": en["notes"],
                },
            },
        }
    return out


def write_notes(notes_dir, files):
    """Writes every notes file and removes the ones no texts file backs any more."""
    os.makedirs(notes_dir, exist_ok=True)
    for name in sorted(os.listdir(notes_dir)):
        if name.endswith(".json") and name[:-5] not in files:
            os.remove(os.path.join(notes_dir, name))
    for slug, doc in files.items():
        jsonio.write(os.path.join(notes_dir, f"{slug}.json"), doc, indent=2)
