"""Script conversion through the opencc CLI, in batches, with a reviewed override list.

OpenCC converts character by character plus a phrase table written for modern
prose; poetry trips it up (余 "I" becomes 餘, 淚不乾 becomes 淚不幹 …). Every
phrase of the override list is taken out of the text before OpenCC sees it and
put back in its reviewed Traditional form. s2twp is never used: it rewrites
vocabulary (消息 → 訊息), which must not happen to a poem.
"""
import os
import subprocess
import tempfile

SIMPLIFIED_CONFIGS = ("s2tw", "s2hk")
TRADITIONAL_CONFIGS = ("t2s", "t2tw", "t2hk")


def run_opencc(config, texts):
    """Converts many one-line texts with one opencc process per config."""
    texts = list(texts)
    if not texts:
        return []
    for t in texts:
        if "\n" in t or "\r" in t:
            raise ValueError("texts for opencc must be single lines")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.txt")
        dst = os.path.join(tmp, "out.txt")
        with open(src, "w", encoding="utf-8") as f:
            f.write("\n".join(texts) + "\n")
        subprocess.run(["opencc", "-c", config, "-i", src, "-o", dst], check=True)
        with open(dst, encoding="utf-8") as f:
            out = f.read().split("\n")
    if out and out[-1] == "":
        out.pop()
    if len(out) != len(texts):
        raise RuntimeError(f"opencc {config} returned {len(out)} lines for {len(texts)}")
    return out


class Override:
    __slots__ = ("source", "tw", "hk", "scope", "note")

    def __init__(self, source, tw, hk, scope, note):
        self.source, self.tw, self.hk, self.scope, self.note = source, tw, hk, scope, note


def load_overrides(path):
    """TSV: from-script, phrase, Taiwan form, Hong Kong form ('=' same as Taiwan), scope, note.

    from-script is 's' (phrase is Simplified, fixes s2tw/s2hk) or 't' (phrase is
    Traditional as the source writes it): the third column is its Simplified form,
    the fourth the corrected Traditional form for both Taiwan and Hong Kong ('='
    keeps the phrase).
    scope is '*' or a comma list of form names (诗经,楚辞) the entry is limited to.
    """
    entries = {"s": [], "t": []}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 5:
                raise ValueError(f"{path}:{n}: expected 5 or 6 columns")
            direction, phrase, tw, hk, scope = cols[:5]
            note = cols[5] if len(cols) > 5 else ""
            if direction not in entries:
                raise ValueError(f"{path}:{n}: direction must be s or t")
            if hk == "=":
                hk = tw if direction == "s" else phrase
            scopes = None if scope == "*" else frozenset(scope.split(","))
            entries[direction].append(Override(phrase, tw, hk, scopes, note))
    return entries


class Converter:
    """Collects texts, converts them all at once, then answers lookups."""

    def __init__(self, overrides):
        self.overrides = overrides
        self._pending = {"s": set(), "t": set()}
        self._done = {}

    def _applicable(self, direction, scope):
        return [o for o in self.overrides[direction] if o.scope is None or scope in o.scope]

    def _segments(self, direction, text, scope):
        """Splits text into plain runs and override hits, longest phrase first."""
        entries = sorted(self._applicable(direction, scope), key=lambda o: -len(o.source))
        out, plain, i = [], [], 0
        while i < len(text):
            hit = next((o for o in entries if text.startswith(o.source, i)), None)
            if hit is None:
                plain.append(text[i])
                i += 1
                continue
            if plain:
                out.append("".join(plain))
                plain = []
            out.append(hit)
            i += len(hit.source)
        if plain:
            out.append("".join(plain))
        return out

    def request(self, direction, text, scope=""):
        for seg in self._segments(direction, text, scope):
            if isinstance(seg, str):
                self._pending[direction].add(seg)

    def run(self):
        for direction, configs in (("s", SIMPLIFIED_CONFIGS), ("t", TRADITIONAL_CONFIGS)):
            pending = sorted(self._pending[direction])
            for config in configs:
                for src, dst in zip(pending, run_opencc(config, pending)):
                    self._done[(config, src)] = dst
            self._pending[direction] = set()

    def _convert(self, direction, config, text, scope):
        parts = []
        for seg in self._segments(direction, text, scope):
            if isinstance(seg, str):
                parts.append(self._done[(config, seg)])
            elif direction == "t":
                parts.append(seg.tw if config == "t2s" else seg.hk)
            elif config == "s2hk":
                parts.append(seg.hk)
            else:
                parts.append(seg.tw)
        return "".join(parts)

    def from_simplified(self, text, scope=""):
        """Simplified text -> (sc, tw, hk)."""
        return (text, self._convert("s", "s2tw", text, scope), self._convert("s", "s2hk", text, scope))

    def from_traditional(self, text, scope=""):
        """Traditional original -> (sc, tw, hk); Taiwan and Hong Kong forms come from the original."""
        return (
            self._convert("t", "t2s", text, scope),
            self._convert("t", "t2tw", text, scope),
            self._convert("t", "t2hk", text, scope),
        )
