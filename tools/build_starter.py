#!/usr/bin/env python3
"""Small first cut of the assets from tools/data/starter_poems.json (superseded by build_assets.py)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velmo_assets import jsonio, lexicon, textconv, unihan, zhuyin  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ERA_TC = {"夏商周": "夏商周", "秦汉": "秦漢", "魏晋南北朝": "魏晉南北朝", "唐五代": "唐五代", "宋金": "宋金",
          "元": "元", "明": "明", "清": "清", "近现代": "近現代"}


def main():
    poems = jsonio.load(os.path.join(HERE, "data", "starter_poems.json"))
    conv = textconv.Converter(textconv.load_overrides(os.path.join(HERE, "data", "tc_overrides.tsv")))
    for p in poems:
        for t in [p["title"], p["author"], *p["lines"]]:
            conv.request("s", t, p["form"])
    conv.run()
    corpus = []
    for p in poems:
        title = conv.from_simplified(p["title"], p["form"])
        lines = [conv.from_simplified(l, p["form"]) for l in p["lines"]]
        corpus.append({
            "id": p["id"], "slug": p["id"],
            "titleSc": title[0], "titleTw": title[1], "titleHk": title[2],
            "authorSc": p["author"], "authorTc": conv.from_simplified(p["author"], p["form"])[1],
            "dynastySc": p["era"], "dynastyTc": ERA_TC[p["era"]],
            "form": p["form"], "theme": p["theme"], "emotion": p["emotion"], "source": p["source"],
            "linesSc": [l[0] for l in lines], "linesTw": [l[1] for l in lines], "linesHk": [l[2] for l in lines],
            "translations": {"en": p["en"]}, "appreciation": {"zh-CN": p["zh"]},
        })
    jsonio.write_records(os.path.join(ROOT, "assets/data/poems_corpus.json"), corpus)
    chars = set()
    for rec in corpus:
        for key in ("titleSc", "titleTw", "titleHk", "authorSc", "authorTc", "dynastySc", "dynastyTc"):
            chars.update(rec[key])
        for key in ("linesSc", "linesTw", "linesHk"):
            for line in rec[key]:
                chars.update(line)
    chars = {c for c in chars if lexicon.is_han(c)}
    table = unihan.load()
    z = zhuyin.Converter(os.path.join(HERE, "node_modules/pinyin-zhuyin/dist/index.js"))
    lex = lexicon.build(table, z, chars)
    jsonio.write_records(os.path.join(ROOT, "assets/data/char_lexicon.json"), lex)
    print(lexicon.coverage(lex, chars))
    jsonio.write(os.path.join(ROOT, "assets/i18n/locales_30.json"), jsonio.load(os.path.join(HERE, "data/locales.json")), indent=1)
    jsonio.write(os.path.join(ROOT, "assets/data/audio_manifest.json"),
                 {"poems": {p["id"]: ["zh-CN", "zh-TW", "zh-HK"] for p in corpus}}, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
