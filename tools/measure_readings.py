#!/usr/bin/env python3
"""Measures readings in context on polyphone test sets without rebuilding the assets:
python3 tools/measure_readings.py CASES.tsv [CASES.tsv ...]

Reads the poems of the built corpus (assets/data/poems_corpus.json), runs pinyin-pro and
to-jyutping on the poems the cases name, restores the full tones and lays the current data/classical_readings.tsv over
them, and prints the share each library gets right alone and the share of the result, then
each miss. Use it on a set before the table has seen it; the full figures (with the lexicon
before and after) are printed by build_assets.py.
"""
import argparse
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from velmo_assets import readings, unihan  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("cases", nargs="+", help="test sets: title, run, character, pinyin, jyutping [, comment]")
    ap.add_argument("--corpus", default=os.path.join(ROOT, "assets", "data", "poems_corpus.json"))
    args = ap.parse_args()

    with open(args.corpus, encoding="utf-8") as f:
        everything = json.load(f)
    dictionary = unihan.load()
    table = readings.ClassicalTable(os.path.join(HERE, "data", "classical_readings.tsv"))
    pairs = readings.JyutpingByPinyin(os.path.join(HERE, "data", "jyutping_by_pinyin.tsv"))
    for path in args.cases:
        cases = readings.load_cases(path)
        bare = list(readings._bare_lines(everything))
        wanted = sorted({w[0] for w in (readings.locate(bare, everything, *c[:3]) for c in cases) if w})
        records = [everything[i] for i in wanted]
        lib = readings.library_readings(records)
        final = copy.deepcopy(lib)
        readings.restore_tones(records, final, dictionary)
        readings.rhyme_readings(records, final)
        table.apply(records, final)
        pairs.apply(records, final)
        n, tally, misses, unplaced = readings.measure(cases, records, None, lib, final, None)
        print(f"{os.path.relpath(path, ROOT)} ({n} cases): "
              + ", ".join(f"{k} {100.0 * v / max(n, 1):.1f}%" for k, v in tally.items()))
        for miss in misses:
            print("  miss:", miss)
        for run in unplaced:
            print("  not in the corpus:", run)


if __name__ == "__main__":
    main()
