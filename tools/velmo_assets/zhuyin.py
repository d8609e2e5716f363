"""Pinyin (tone marks) to bopomofo, driven by the syllable table of npm pinyin-zhuyin.

The table is read out of the package's JavaScript so the mapping stays the pinned
one; the conversion itself works per syllable and puts the neutral-tone dot in
front (˙ㄉㄜ), as Taiwanese dictionaries print it.
"""
import re
import unicodedata

_TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}
_TONE_SIGNS = {1: "", 2: "ˊ", 3: "ˇ", 4: "ˋ"}
# Syllables the package does not know: interjections and the bare ê.
_EXTRA = {"ê": "ㄝ", "m": "ㄇ", "n": "ㄋ", "ng": "ㄫ", "hm": "ㄏㄇ", "hng": "ㄏㄫ", "yo": "ㄧㄛ", "lo": "ㄌㄛ"}


def _js_object(source, name):
    match = re.search(r"const %s = \{(.*?)\n\};" % name, source, re.S)
    if not match:
        raise ValueError(f"table {name} not found in pinyin-zhuyin")
    table = {}
    for key, value in re.findall(r"^\s*'?([a-zü]+)'?: '([^']*)',", match.group(1), re.M):
        table[key] = value
    return table


class Converter:
    def __init__(self, js_path):
        with open(js_path, encoding="utf-8") as f:
            source = f.read()
        self.initials = _js_object(source, "initials")
        self.finals = _js_object(source, "finals")
        self.individuals = _js_object(source, "individuals")
        self._initials_by_length = sorted(self.initials, key=len, reverse=True)

    @staticmethod
    def split_tone(syllable):
        """'shuāng' -> ('shuang', 1); a syllable without a mark has the neutral tone 0."""
        tone = 0
        base = []
        for ch in unicodedata.normalize("NFD", syllable.lower()):
            if ch in _TONE_MARKS:
                tone = _TONE_MARKS[ch]
            elif ch == "\u0308" and base and base[-1] == "u":
                base[-1] = "ü"
            elif ch == "\u0302" and base and base[-1] == "e":
                base[-1] = "ê"
            else:
                base.append(ch)
        return "".join(base), tone

    def _body(self, base):
        if base in self.individuals:
            return self.individuals[base]
        if base in _EXTRA:
            return _EXTRA[base]
        for ini in self._initials_by_length:
            if base.startswith(ini):
                fin = base[len(ini):]
                if fin in self.finals:
                    body = self.initials[ini] + self.finals[fin]
                    # After j/q/x a written u is ü; after the sibilants a written i is silent.
                    if ini in ("j", "q", "x"):
                        body = body.replace(self.initials[ini] + "ㄨ", self.initials[ini] + "ㄩ", 1)
                    if ini in ("zh", "ch", "sh", "r", "z", "c", "s") and fin == "i":
                        body = self.initials[ini]
                    return body
        return None

    def convert(self, syllable):
        """One toned pinyin syllable to bopomofo; '' when it is not a Mandarin syllable."""
        if not syllable:
            return ""
        base, tone = self.split_tone(syllable)
        body = self._body(base)
        if body is None:
            return ""
        if tone == 0:
            return "˙" + body
        return body + _TONE_SIGNS[tone]
