#!/usr/bin/env python3
"""Writes the starting inputs of every fuzz target from the real assets.

Usage: make_seeds.py SOURCE_ROOT OUT_DIR
Each target gets OUT_DIR/<target>/ with small real documents: a fuzzer
mutates small inputs far faster than the 6 MB corpus, and every record
kind still appears in some seed.
"""
import json
import os
import sys


def write(out, target, name, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def dump(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def main():
    root, out = sys.argv[1], sys.argv[2]
    asset = lambda *p: os.path.join(root, "assets", *p)
    load = lambda *p: json.load(open(asset(*p), encoding="utf-8"))

    poems = load("data", "poems_corpus.json")
    for n in (1, 2, 5):
        write(out, "fuzz_corpus", f"poems_{n}.json", dump(poems[:n]))
    # Records of every shape the corpus has: with and without readings,
    # translations, appreciation.
    seen = set()
    for p in poems:
        shape = tuple(sorted(p.keys()))
        if shape not in seen:
            seen.add(shape)
            write(out, "fuzz_corpus", f"shape_{len(seen)}.json", dump([p]))
    write(out, "fuzz_corpus", "empty.json", "[]")
    write(out, "fuzz_corpus", "blank_record.json", "[{}]")

    lexicon = load("data", "char_lexicon.json")
    items = list(lexicon.items())
    for i in range(0, min(len(items), 400), 40):
        write(out, "fuzz_lexicon", f"slice_{i}.json", dump(dict(items[i : i + 40])))
    longest = sorted(items, key=lambda kv: -len(kv[1]))[:20]
    write(out, "fuzz_lexicon", "longest.json", dump(dict(longest)))

    catalogue = load("i18n", "locales_30.json")
    write(out, "fuzz_catalogue", "locales_30.json", open(asset("i18n", "locales_30.json"), "rb").read())
    for i, loc in enumerate(catalogue[:5]):
        write(out, "fuzz_catalogue", f"one_{i}.json", dump([loc]))

    write(out, "fuzz_audio_manifest", "audio_manifest.json",
          open(asset("data", "audio_manifest.json"), "rb").read())

    notes_dir = asset("service", "notes")
    for name in sorted(os.listdir(notes_dir))[:12]:
        doc = json.load(open(os.path.join(notes_dir, name), encoding="utf-8"))
        for lang, n in list(doc.get("notes", {}).items())[:3]:
            # As the service answers: texts kept as lines are joined with line feeds.
            answer = {k: "\n".join(v) if isinstance(v, list) else v for k, v in n.items()}
            write(out, "fuzz_notes", f"{name[:-5]}_{lang}.json", dump(answer))

    # Timings: the chunk's text, then the service's answer, one word per
    # character for Chinese and per word elsewhere.
    for i, p in enumerate(poems[:6]):
        line = p["linesSc"][0]
        words = [{"t": 120 * k, "d": 120, "s": ch} for k, ch in enumerate(line)]
        write(out, "fuzz_timings", f"zh_{i}.txt", line + "\n" + dump({"timings": words}))
        en = p.get("translations", {}).get("en")
        if en:
            first = en.split("\n")[0]
            words = [{"t": 300 * k, "d": 280, "s": w} for k, w in enumerate(first.split())]
            write(out, "fuzz_timings", f"en_{i}.txt", first + "\n" + dump({"timings": words}))
    write(out, "fuzz_timings", "dotted_i.txt", 'İstanbul İzmir\n{"timings":[{"t":0,"d":200,"s":"i̇stanbul"},{"t":200,"s":"İzmir"}]}')
    write(out, "fuzz_timings", "none.txt", "床前明月光\n{}")

    widget_dir = os.path.join(root, "tests", "fixtures", "widget")
    for name in sorted(os.listdir(widget_dir)):
        target = "fuzz_widget_payload" if name.startswith("payload") else "fuzz_widget_pool"
        write(out, target, name, open(os.path.join(widget_dir, name), "rb").read())
    pool = load("widget", "widget_poems.json")
    write(out, "fuzz_widget_pool", "widget_poems.json", open(asset("widget", "widget_poems.json"), "rb").read())
    write(out, "fuzz_widget_pool", "first_3.json", dump(pool[:3]))

    prefs = {
        "velmo_locale": "zh-CN",
        "velmo_skin": "inkAsh",
        "velmo_font_scale": 1.15,
        "velmo_bookmarks": ["jingyesi", "chunxiao"],
        "velmo_show_translation": True,
        "velmo_corpus_version": 42,
        "velmo_window": {"x": 10, "y": 20},
        "velmo_mixed": ["a", 1],
    }
    write(out, "fuzz_preferences", "typical.json", dump(prefs))
    write(out, "fuzz_preferences", "empty.json", "{}")

    links = [
        "velmo://poem/jingyesi",
        "velmo://poem/jingyesi/",
        "velmo://poem/../etc",
        "https://velmo.example/app/zh-TW/jingyesi?lang=en",
        "http://127.0.0.1:8787/app/ar/chunxiao#top",
        "/app/%7A%68/%2E%2E",
        "JINGYESI",
    ]
    for i, link in enumerate(links):
        write(out, "fuzz_links", f"link_{i}.txt", link)

    texts = ["床前明月光，疑是地上霜。", "Before my bed the moonlight", " \t\n", "jingyesi", "a" * 1001,
             "\xe5\xba", "😀" * 501]
    for i, text in enumerate(texts):
        write(out, "fuzz_request_checks", f"text_{i}.txt",
              text.encode("latin-1") if text == "\xe5\xba" else text)


if __name__ == "__main__":
    main()
