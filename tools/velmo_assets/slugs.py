"""Link slugs: lowercase ASCII toneless pinyin of the title.

Unihan's first kMandarin reading is the everyday one, which is often not the one a
title wants (长相思 is chang-, 将进酒 is qiang-); the phrase table fixes titles, the
character table fixes readings that are wrong in nearly every title.
"""
import re
import unicodedata

MAX_LEN = 48

# Whole-word readings, longest match first.
PHRASES = {
    "长相思": "changxiangsi", "将进酒": "qiangjinjiu", "乐府": "yuefu", "乐游原": "leyouyuan", "乐天": "letian",
    "行路难": "xinglunan", "朝天子": "chaotianzi", "朝辞": "zhaoci", "朝发": "zhaofa", "朝雨": "zhaoyu",
    "调笑令": "tiaoxiaoling", "单于": "chanyu", "参差": "cenci", "重阳": "chongyang", "重九": "chongjiu",
    "重别": "chongbie", "重过": "chongguo", "重游": "chongyou", "重到": "chongdao", "重送": "chongsong",
    "还乡": "huanxiang", "长安": "changan", "长干": "changgan", "长恨": "changhen", "长歌": "changge",
    "少年": "shaonian", "乐游": "leyou", "会稽": "kuaiji", "吐蕃": "tubo", "龟兹": "qiuci", "大宛": "dayuan",
    "可汗": "kehan", "阿房": "epang", "说与": "shuoyu", "都门": "dumen", "薄命": "boming", "薄薄": "bobo",
    "好事近": "haoshijin", "相见欢": "xiangjianhuan", "虞美人": "yumeiren", "蝶恋花": "dielianhua",
    "一剪梅": "yijianmei", "卜算子": "busuanzi", "青玉案": "qingyuan", "南乡子": "nanxiangzi",
}
# Readings that Unihan lists first but titles almost never use.
CHARS = {"长": "chang", "行": "xing", "乐": "le", "重": "zhong", "曲": "qu", "还": "huan", "将": "jiang",
         "都": "du", "少": "shao", "参": "can", "调": "diao", "数": "shu", "度": "du", "和": "he", "弹": "tan",
         "藏": "cang", "说": "shuo", "着": "zhe", "会": "hui", "兴": "xing", "省": "sheng", "露": "lu",
         "薄": "bo", "塞": "sai", "思": "si", "华": "hua", "传": "chuan", "落": "luo", "期": "qi", "宿": "su",
         "处": "chu", "为": "wei", "强": "qiang", "相": "xiang", "中": "zhong", "分": "fen", "种": "zhong",
         "更": "geng", "吟": "yin", "骑": "qi", "冲": "chong", "难": "nan", "应": "ying", "间": "jian",
         "朝": "chao", "车": "che", "似": "si", "石": "shi", "那": "na", "只": "zhi", "觉": "jue", "差": "cha",
         "率": "lv", "仆": "pu", "佚": "yi", "的": "de", "了": "le", "么": "me", "子": "zi", "地": "di"}


def toneless(syllable):
    out = []
    for ch in unicodedata.normalize("NFD", syllable):
        if unicodedata.category(ch) == "Mn":
            if ch == "\u0308" and out and out[-1] == "u":
                out[-1] = "v"
            continue
        out.append(ch)
    return "".join(out).lower()


class Slugger:
    def __init__(self, unihan_table):
        self.table = unihan_table
        self.taken = set()
        self._phrases = sorted(PHRASES, key=len, reverse=True)

    def char_pinyin(self, ch):
        if ch in CHARS:
            return CHARS[ch]
        reading = self.table.get(ch, {}).get("kMandarin", "").split(" ")[0]
        return toneless(reading)

    def romanize(self, text):
        """Title text -> slug text; separators inside a title become one hyphen."""
        parts, i = [], 0
        while i < len(text):
            hit = next((p for p in self._phrases if text.startswith(p, i)), None)
            if hit:
                parts.append(PHRASES[hit])
                i += len(hit)
                continue
            ch = text[i]
            i += 1
            py = self.char_pinyin(ch) if "\u3400" <= ch <= "\u9fff" or "\U00020000" <= ch else ""
            if py:
                parts.append(py)
            elif ch.isascii() and ch.isalnum():
                parts.append(ch.lower())
            else:
                parts.append("-")
        slug = re.sub(r"-+", "-", "".join(parts)).strip("-")
        return re.sub(r"[^a-z0-9-]", "", slug)

    @staticmethod
    def _cut(slug, limit):
        if len(slug) <= limit:
            return slug
        cut = slug[:limit]
        return cut.rstrip("-")

    def assign(self, title, author):
        """Unique slug: the title, then title-author on a clash, then a number."""
        base = self._cut(self.romanize(title) or "poem", MAX_LEN)
        candidates = [base]
        author_slug = self.romanize(author)
        if author_slug:
            candidates.append(self._cut(self._cut(base, MAX_LEN - len(author_slug) - 1) + "-" + author_slug, MAX_LEN))
        for cand in candidates:
            if cand not in self.taken:
                self.taken.add(cand)
                return cand
        stem = candidates[-1]
        n = 2
        while True:
            cand = self._cut(stem, MAX_LEN - len(str(n)) - 1) + "-" + str(n)
            if cand not in self.taken:
                self.taken.add(cand)
                return cand
            n += 1
