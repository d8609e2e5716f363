"""Locale catalogue, audio manifest and widget pool.

The catalogue's texts are hand-written in tools/data/locales.json; this step checks
them and fixes the order and flags. Script "tc" goes to zh-TW and zh-HK, and also to
ja, ko and vi, whose readers know the characters in their Traditional shapes
(kanji, hanja, chữ Hán): they then see author and era names in that form.
"""
from . import jsonio

UI_KEYS = ("navLibrary", "navDaily", "navBookmarks", "searchHint", "togglePhonetic", "toggleCangjie",
           "toggleQuick", "translationTitle", "shareCard", "noLoginBadge")
KNOWN_CODES = ("zh-CN", "zh-TW", "zh-HK", "en", "de", "fr", "es", "ar", "ms", "my", "vi", "id", "ja", "ko", "ru",
               "pt", "it", "nl", "pl", "tr", "th", "hi", "bn", "ur", "fa", "sv", "da", "fi", "no", "el", "uk", "he",
               "tl", "cs")
RTL = {"ar", "fa", "he"}
TC_SCRIPT = {"zh-TW", "zh-HK", "ja", "ko", "vi"}
FIELDS = ("code", "slug", "englishName", "nativeName", "appName", "flag", "rtl", "script", "defaultPhonetic",
          "defaultCangjie", "ui")
WIDGET_POOL = 30
TRANSLATION_LIMIT = 90


def build(path):
    entries = jsonio.load(path)
    if entries[0]["code"] != "zh-CN" or len(entries) != 30:
        raise SystemExit("catalogue must hold 30 locales, zh-CN first")
    out = []
    for e in entries:
        code = e["code"]
        if code not in KNOWN_CODES:
            raise SystemExit(f"unknown locale {code}")
        missing = [k for k in UI_KEYS if not e["ui"].get(k)]
        if missing:
            raise SystemExit(f"{code} lacks ui keys {missing}")
        e = dict(e)
        e["slug"] = code.lower()
        e["rtl"] = code in RTL
        e["script"] = "tc" if code in TC_SCRIPT else "sc"
        e["defaultPhonetic"] = {"zh-TW": "bopomofo", "zh-HK": "jyutping"}.get(code, "pinyin")
        e["defaultCangjie"] = code == "zh-HK"
        e["ui"] = {k: e["ui"][k] for k in UI_KEYS}
        out.append({k: e[k] for k in FIELDS})
    return out


def audio_manifest(records):
    """Poems with recorded readings: the featured ones, which carry a translation."""
    return {"poems": {r["id"]: ["zh-CN", "zh-TW", "zh-HK"] for r in records if r["translations"].get("en")}}


def _short(text):
    return text if len(text) <= TRANSLATION_LIMIT else text[: TRANSLATION_LIMIT - 2] + "…"


def widget_pool(records):
    """The widget's offline pool: the first poems of the corpus that fit a widget (≤ 4 lines)."""
    pool = []
    for r in records:
        if len(r["linesSc"]) > 4:
            continue
        pool.append({
            "id": r["id"], "slug": r["slug"], "title": r["titleSc"], "author": r["authorSc"],
            "dynasty": r["dynastySc"], "theme": r["theme"], "lines": r["linesSc"][:4],
            "excerpt": "\n".join(r["linesSc"][:2]),
            "translation": _short(r["translations"].get("zh-CN") or r["translations"].get("en") or ""),
        })
        if len(pool) == WIDGET_POOL:
            break
    return pool
