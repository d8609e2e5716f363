#!/usr/bin/env python3
"""Regenerates every committed asset from the pinned inputs: python3 tools/build_assets.py

Inputs (build time only): npm chinese-poetry, pinyin-zhuyin, pinyin-pro and to-jyutping
(installed into tools/node_modules from package-lock.json when missing), Debian unicode-data
(Unihan), opencc, librsvg2-bin and webp. Outputs are written deterministically, so
a second run changes no byte.
"""
import argparse
import collections
import copy
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from velmo_assets import brand, catalogue, corpus, jsonio, lexicon, readings, texts, unihan, zhuyin  # noqa: E402

with open(os.path.join(HERE, "package.json"), encoding="utf-8") as _f:
    NPM_PINS = json.load(_f)["dependencies"]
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
        # The lock file pins every package and its integrity hash.
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--prefix", HERE], check=True)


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


def attach_readings(records, lex, table, conv):
    """Readings in context on every record and the lexicon defaults they make most used."""
    lex_before = {ch: list(e) for ch, e in lex.items()}
    lib = readings.library_readings(records)
    final = copy.deepcopy(lib)
    toned = readings.restore_tones(records, final, table)
    rhymed = readings.rhyme_readings(records, final)
    used = readings.ClassicalTable(os.path.join(DATA, "classical_readings.tsv")).apply(records, final)
    pairs = readings.JyutpingByPinyin(os.path.join(DATA, "jyutping_by_pinyin.tsv"))
    paired = pairs.apply(records, final)
    changed = readings.rechoose_defaults(lex, table, conv, readings.usage(records, final), pairs)
    stored = readings.attach(records, final, lex)
    print(f"readings in context: {stored} positions stored, {toned} neutral tones restored, {rhymed} rhyme readings, {len(used)} table rows used, "
          f"{paired} jyutping set by the pinyin, "
          f"defaults changed: pinyin {changed['p']}, jyutping {changed['j']}")
    for path in readings.case_files(os.path.join(ROOT, "tests", "fixtures", "readings")):
        n, tally, misses, unplaced = readings.measure(readings.load_cases(path), records, lex_before, lib, final, lex)
        print(f"  {os.path.basename(path)} ({n} cases): "
              + ", ".join(f"{k} {100.0 * v / max(n, 1):.1f}%" for k, v in tally.items()))
        for miss in misses:
            print("    miss:", miss)
        for run in unplaced:
            print("    not in the corpus:", run)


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
    conv = zhuyin.Converter(ZHUYIN_JS)
    in_corpus = corpus_chars(records)
    common = lexicon.common_with_variants(table, COMMON_CHARS)
    lex = lexicon.build(table, conv, in_corpus | set(common))
    attach_readings(records, lex, table, conv)

    jsonio.write_records(out("data", "poems_corpus.json"), records)
    print(f"corpus: {len(records)} poems")
    report_counts(records)
    for k, v in builder.stats.items():
        print(f"  {k}: {v}")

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
