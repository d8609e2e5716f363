#!/usr/bin/env python3
"""Writes a large corpus for load and search measurements.

The bundled records are repeated, in order, until there are --count of them;
every copy after the first gets its own id and slug ("<id>-<n>"), so links,
bookmarks and the corpus checks see distinct poems. By default the file goes
where the app keeps the last downloaded corpus, so the next start uses it:

    python3 tools/gen_synthetic_corpus.py --count 330000
    python3 tools/gen_synthetic_corpus.py --count 330000 --out /tmp/big.json

The file is written under a temporary name and renamed, like the app does.
"""

import argparse
import json
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUNDLED = ROOT / "assets" / "data" / "poems_corpus.json"
CACHE_NAME = "velmo_poems_corpus_ota.json"


def default_out() -> Path:
    data_home = os.environ.get("XDG_DATA_HOME") or str(Path.home() / ".local" / "share")
    return Path(data_home) / "velmo" / CACHE_NAME


def unique(key: str, copy: int, taken: set) -> str:
    # The bundled slugs already end in "-2" and the like: step past any
    # name that is taken.
    name = f"{key}-{copy}"
    while name in taken:
        name += "x"
    taken.add(name)
    return name


def synthetic_records(source: list, count: int):
    ids = {r["id"] for r in source}
    slugs = {r.get("slug") or r["id"] for r in source}
    for i in range(count):
        copy, at = divmod(i, len(source))
        record = source[at]
        if copy:
            record = dict(record)
            record["id"] = unique(source[at]["id"], copy, ids)
            record["slug"] = unique(source[at].get("slug") or source[at]["id"], copy, slugs)
        yield record


def write_corpus(records, out: Path) -> int:
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(out.name + ".tmp")
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("[")
        for n, record in enumerate(records):
            f.write(",\n" if n else "\n")
            f.write(json.dumps(record, ensure_ascii=False, separators=(",", ":")))
        f.write("\n]\n")
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, out)
    return out.stat().st_size


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=330_000, help="poems to write (default 330000)")
    parser.add_argument("--out", type=Path, help=f"output file (default: $XDG_DATA_HOME/velmo/{CACHE_NAME})")
    parser.add_argument("--source", type=Path, default=BUNDLED, help="corpus whose records are repeated")
    args = parser.parse_args(argv)
    if args.count < 1:
        parser.error("--count must be at least 1")
    with open(args.source, encoding="utf-8") as f:
        source = json.load(f)
    if not isinstance(source, list) or not source:
        parser.error(f"{args.source} holds no records")
    out = args.out or default_out()
    size = write_corpus(synthetic_records(source, args.count), out)
    print(f"{out}: {args.count} poems, {size / (1 << 20):.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
