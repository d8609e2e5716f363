#!/usr/bin/env python3
"""Regenerates every committed asset from the pinned inputs: python3 tools/build_assets.py

Inputs (build time only): npm chinese-poetry and pinyin-zhuyin (installed into
tools/node_modules at the pinned versions when missing), Debian unicode-data
(Unihan), opencc, librsvg2-bin and webp. Outputs are written deterministically, so
a second run changes no byte.
"""
import argparse
import collections
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from velmo_assets import brand, catalogue, corpus, jsonio, lexicon, texts, unihan, zhuyin  # noqa: E402

NPM_PINS = {"chinese-poetry": "2.0.1", "pinyin-zhuyin": "1.0.4"}
NODE_MODULES = os.path.join(HERE, "node_modules")
POETRY = os.path.join(NODE_MODULES, "chinese-poetry", "dist")
ZHUYIN_JS = os.path.join(NODE_MODULES, "pinyin-zhuyin", "dist", "index.js")
DATA = os.path.join(HERE, "data")
COMMON_CHARS = 3500


def ensure_npm_inputs():
    wanted = []
    for name, version in NPM_PINS.items():
        pkg = os.path.join(NODE_MODULES, name, "package.json")
        have = None
        if os.path.exists(pkg):
            with open(pkg, encoding="utf-8") as f:
                have = json.load(f).get("version")
        if have != version:
            wanted.append(f"{name}@{version}")
    if wanted:
        print("installing", " ".join(wanted))
        subprocess.run(["npm", "install", "--no-save", "--no-audit", "--no-fund", "--prefix", HERE, *wanted],
                       check=True)


def corpus_chars(records):
    chars = set()
    for rec in records:
        for key in ("titleSc", "titleTw", "titleHk", "authorSc", "authorTc", "dynastySc", "dynastyTc"):
            chars.update(rec[key])
        for key in ("linesSc", "linesTw", "linesHk"):
            for line in rec[key]:
                chars.update(line)
    return {c for c in chars if lexicon.is_han(c)}


def out(*parts):
    return os.path.join(ROOT, "assets", *parts)


def report_counts(records):
    for field in ("dynastySc", "form", "source", "theme", "emotion"):
        counts = collections.Counter(r[field] for r in records)
        print(f"  {field}: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items(), key=lambda t: -t[1])))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--skip-logos", action="store_true", help="leave assets/brand untouched")
    args = ap.parse_args()

    ensure_npm_inputs()
    table = unihan.load()

    builder = corpus.Builder(POETRY, DATA, table)
    records = builder.build()
    # Recorded readings exist for the featured poems only, whatever gains a translation later.
    audio = catalogue.audio_manifest(records)
    written = texts.load(os.path.join(DATA, "texts"))
    texts.check(written, records)
    texts.apply(records, written)
    jsonio.write_records(out("data", "poems_corpus.json"), records)
    print(f"corpus: {len(records)} poems")
    report_counts(records)
    for k, v in builder.stats.items():
        print(f"  {k}: {v}")

    conv = zhuyin.Converter(ZHUYIN_JS)
    in_corpus = corpus_chars(records)
    common = lexicon.common_with_variants(table, COMMON_CHARS)
    lex = lexicon.build(table, conv, in_corpus | set(common))
    jsonio.write_records(out("data", "char_lexicon.json"), lex)
    print(f"lexicon: {len(lex)} characters")
    for label, chars in (("corpus", in_corpus), ("all", set(lex))):
        cov = lexicon.coverage(lex, chars)
        print(f"  coverage of {label} ({cov['characters']} chars): "
              + ", ".join(f"{k} {v[1]:.2f}%" for k, v in cov.items() if k != "characters"))

    locales = catalogue.build(os.path.join(DATA, "locales.json"))
    jsonio.write(out("i18n", "locales_30.json"), locales, indent=1)
    print(f"catalogue: {len(locales)} locales")

    jsonio.write(out("data", "audio_manifest.json"), audio, indent=1, sort_keys=True)

    themes, emotions = texts.english_labels(os.path.join(ROOT, "app", "core", "services", "i18n_tables_zh_en.cpp"))
    notes = texts.notes(records, written, themes, emotions)
    texts.write_notes(out("service", "notes"), notes)
    print(f"texts: {len(written)} poems with translations, appreciations and notes")

    jsonio.write(out("widget", "widget_poems.json"), catalogue.widget_pool(records), indent=1)
    print("widget pool: 30 poems")

    if not args.skip_logos:
        for path in brand.render_all(os.path.join(HERE, "brand", "velmo_logo.svg.in"), out("brand")):
            print("logo:", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
