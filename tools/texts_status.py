#!/usr/bin/env python3
"""Lists the poems of the reading set that have no written texts yet: python3 tools/texts_status.py

The set: every corpus poem from 唐诗三百首, the widget pool and the featured poems.
Reads the built assets, so run tools/build_assets.py first.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def reading_set(records, widget, featured_count):
    slugs = [r["slug"] for r in records[:featured_count]]
    slugs += [w["slug"] for w in widget]
    slugs += [r["slug"] for r in records if r["source"] == "唐诗三百首"]
    return list(dict.fromkeys(slugs))


def main():
    with open(os.path.join(ROOT, "assets", "data", "poems_corpus.json"), encoding="utf-8") as f:
        records = json.load(f)
    with open(os.path.join(ROOT, "assets", "widget", "widget_poems.json"), encoding="utf-8") as f:
        widget = json.load(f)
    with open(os.path.join(HERE, "data", "featured.json"), encoding="utf-8") as f:
        featured_count = len(json.load(f))
    written = {n[:-5] for n in os.listdir(os.path.join(HERE, "data", "texts")) if n.endswith(".json")}
    by_slug = {r["slug"]: r for r in records}
    wanted = reading_set(records, widget, featured_count)
    missing = [s for s in wanted if s not in written]
    for slug in missing:
        r = by_slug[slug]
        print(f"{slug}\t{r['titleSc']}\t{r['authorSc']}\t{len(r['linesSc'])} lines")
    print(f"{len(wanted) - len(missing)} of {len(wanted)} poems written, {len(missing)} missing", file=sys.stderr)


if __name__ == "__main__":
    main()
