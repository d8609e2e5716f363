// Simplified Chinese, Traditional Chinese and English: the complete maps every
// other language falls back to.

#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {
// UTF-8 helper for this file's literals, kept in an anonymous namespace like its twins in the
// other table files.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

// Builds the Simplified Chinese main map afresh on each call and returns it by value, unlike the
// static tables further down, so a caller may change its copy without affecting anyone else. It
// holds 53 keys: five skins, the reader and filter labels, ten era_ keys and twelve form_ keys.
StringMap mainZhCn() {
    // The part after era_ or form_ is the Simplified Chinese category name itself. For example,
    // the key for the category 秦汉 is era_秦汉.
    return {
        {s("skin_ricePaper"), s("素笺雅韵")},
        {s("skin_minimalStudy"), s("极简书房")},
        {s("skin_celadonScroll"), s("青绿画卷")},
        {s("skin_inkAsh"), s("水墨灰韵")},
        {s("skin_vintageBrown"), s("古卷檀棕")},
        {s("vertical"), s("竖排")},
        {s("recite"), s("默写")},
        {s("poemsCount"), s("篇典藏")},
        {s("readPoem"), s("朗读全诗")},
        {s("play"), s("朗读")},
        {s("pause"), s("暂停")},
        {s("resume"), s("继续")},
        {s("stop"), s("停止")},
        {s("dynasty"), s("朝代")},
        {s("author"), s("作者")},
        {s("theme"), s("题材")},
        {s("emotion"), s("情感")},
        {s("source"), s("数据来源")},
        {s("pinyin"), s("拼音")},
        {s("bopomofo"), s("注音")},
        {s("jyutping"), s("粤拼")},
        {s("cangjie"), s("仓颉")},
        {s("quick"), s("速成")},
        {s("unihan"), s("释义")},
        {s("readChar"), s("读单字")},
        {s("readWord"), s("读词语")},
        {s("scopeAll"), s("全部")},
        {s("scopeTitle"), s("仅诗名")},
        {s("scopeAuthor"), s("仅作者")},
        {s("clearFilters"), s("清除筛选")},
        {s("charHint"), s("单字精学（点击任意汉字查看）")},
        {s("era_全部"), s("全部")},
        {s("era_夏商周"), s("夏商周")},
        {s("era_秦汉"), s("秦汉")},
        {s("era_魏晋南北朝"), s("魏晋南北朝")},
        {s("era_唐五代"), s("唐五代")},
        {s("era_宋金"), s("宋金")},
        {s("era_元"), s("元")},
        {s("era_明"), s("明")},
        {s("era_清"), s("清")},
        {s("era_近现代"), s("近现代")},
        {s("form_唐诗"), s("唐诗")},
        {s("form_宋词"), s("宋词")},
        {s("form_诗经"), s("诗经")},
        {s("form_楚辞"), s("楚辞")},
        {s("form_元曲"), s("元曲")},
        {s("form_清词"), s("清词")},
        {s("form_古诗"), s("古诗")},
        {s("form_先秦歌谣"), s("先秦歌谣")},
        {s("form_汉乐府"), s("汉乐府")},
        {s("form_乐府"), s("乐府")},
        {s("form_辞赋"), s("辞赋")},
        {s("form_现代诗"), s("现代诗")},
    };
}

// Has the same 53 keys as mainZhCn. The keys stay in Simplified characters even here: the
// Traditional label 秦漢 is found under era_秦汉, so a caller must build the key from the Simplified
// name whatever the interface language.
StringMap mainZhTw() {
    return {
        {s("skin_ricePaper"), s("素箋雅韻")},
        {s("skin_minimalStudy"), s("極簡書房")},
        {s("skin_celadonScroll"), s("青綠畫卷")},
        {s("skin_inkAsh"), s("水墨灰韻")},
        {s("skin_vintageBrown"), s("古卷檀棕")},
        {s("vertical"), s("豎排")},
        {s("recite"), s("默寫")},
        {s("poemsCount"), s("篇典藏")},
        {s("readPoem"), s("朗讀全詩")},
        {s("play"), s("朗讀")},
        {s("pause"), s("暫停")},
        {s("resume"), s("繼續")},
        {s("stop"), s("停止")},
        {s("dynasty"), s("朝代")},
        {s("author"), s("作者")},
        {s("theme"), s("題材")},
        {s("emotion"), s("情感")},
        {s("source"), s("資料來源")},
        {s("pinyin"), s("拼音")},
        {s("bopomofo"), s("注音")},
        {s("jyutping"), s("粵拼")},
        {s("cangjie"), s("倉頡")},
        {s("quick"), s("速成")},
        {s("unihan"), s("釋義")},
        {s("readChar"), s("讀單字")},
        {s("readWord"), s("讀詞語")},
        {s("scopeAll"), s("全部")},
        {s("scopeTitle"), s("僅詩名")},
        {s("scopeAuthor"), s("僅作者")},
        {s("clearFilters"), s("清除篩選")},
        {s("charHint"), s("單字精學（點擊任意漢字查看）")},
        {s("era_全部"), s("全部")},
        {s("era_夏商周"), s("夏商周")},
        {s("era_秦汉"), s("秦漢")},
        {s("era_魏晋南北朝"), s("魏晉南北朝")},
        {s("era_唐五代"), s("唐五代")},
        {s("era_宋金"), s("宋金")},
        {s("era_元"), s("元")},
        {s("era_明"), s("明")},
        {s("era_清"), s("清")},
        {s("era_近现代"), s("近現代")},
        {s("form_唐诗"), s("唐詩")},
        {s("form_宋词"), s("宋詞")},
        {s("form_诗经"), s("詩經")},
        {s("form_楚辞"), s("楚辭")},
        {s("form_元曲"), s("元曲")},
        {s("form_清词"), s("清詞")},
        {s("form_古诗"), s("古詩")},
        {s("form_先秦歌谣"), s("先秦歌謠")},
        {s("form_汉乐府"), s("漢樂府")},
        {s("form_乐府"), s("樂府")},
        {s("form_辞赋"), s("辭賦")},
        {s("form_现代诗"), s("現代詩")},
    };
}

// English main map with the same 53 keys. Some values repeat: author and scopeAuthor are both
// "Poet", and scopeAll and era_全部 are both "All", so a displayed text alone cannot tell which key
// produced it. Era names are shortened, for example era_唐五代 reads just "Tang".
StringMap mainEn() {
    return {
        {s("skin_ricePaper"), s("Rice Paper")},
        {s("skin_minimalStudy"), s("Minimal Study")},
        {s("skin_celadonScroll"), s("Celadon Scroll")},
        {s("skin_inkAsh"), s("Ink Ash")},
        {s("skin_vintageBrown"), s("Vintage Brown")},
        {s("vertical"), s("Vertical")},
        {s("recite"), s("Recite")},
        {s("poemsCount"), s("Classics")},
        {s("readPoem"), s("Read Poem")},
        {s("play"), s("Play")},
        {s("pause"), s("Pause")},
        {s("resume"), s("Resume")},
        {s("stop"), s("Stop")},
        {s("dynasty"), s("Era")},
        {s("author"), s("Poet")},
        {s("theme"), s("Theme")},
        {s("emotion"), s("Mood")},
        {s("source"), s("Source")},
        {s("pinyin"), s("Pinyin")},
        {s("bopomofo"), s("Zhuyin")},
        {s("jyutping"), s("Jyutping")},
        {s("cangjie"), s("Cangjie")},
        {s("quick"), s("Quick")},
        {s("unihan"), s("Meaning")},
        {s("readChar"), s("Read Char")},
        {s("readWord"), s("Read Word")},
        {s("scopeAll"), s("All")},
        {s("scopeTitle"), s("Title")},
        {s("scopeAuthor"), s("Poet")},
        {s("clearFilters"), s("Clear")},
        {s("charHint"), s("Character Study (Tap any character)")},
        {s("era_全部"), s("All")},
        {s("era_夏商周"), s("Pre-Qin")},
        {s("era_秦汉"), s("Qin & Han")},
        {s("era_魏晋南北朝"), s("Wei-Jin")},
        {s("era_唐五代"), s("Tang")},
        {s("era_宋金"), s("Song & Jin")},
        {s("era_元"), s("Yuan")},
        {s("era_明"), s("Ming")},
        {s("era_清"), s("Qing")},
        {s("era_近现代"), s("Modern")},
        {s("form_唐诗"), s("Tang Poetry")},
        {s("form_宋词"), s("Song Ci")},
        {s("form_诗经"), s("Book of Songs")},
        {s("form_楚辞"), s("Chu Ci")},
        {s("form_元曲"), s("Yuan Qu")},
        {s("form_清词"), s("Qing Ci")},
        {s("form_古诗"), s("Classical Verse")},
        {s("form_先秦歌谣"), s("Ancient Ballad")},
        {s("form_汉乐府"), s("Han Yuefu")},
        {s("form_乐府"), s("Yuefu")},
        {s("form_辞赋"), s("Rhapsody (Fu)")},
        {s("form_现代诗"), s("Modern Poetry")},
    };
}

// Simplified Chinese settings map with eleven keys. It is the same set as settingsZhTw, settingsEn
// and the six maps in the settings table file, and it is returned by value like the main maps.
StringMap settingsZhCn() {
    return {
        {s("settings"), s("设置")},
        {s("languageSetting"), s("显示语言")},
        {s("followSystem"), s("跟随系统语言（自动）")},
        {s("appearanceSetting"), s("外观模式")},
        {s("modeAuto"), s("跟随系统")},
        {s("modeLight"), s("浅色模式")},
        {s("modeDark"), s("深色模式")},
        {s("skinSetting"), s("主题皮肤")},
        {s("ttsVoiceSetting"), s("TTS 朗读音色")},
        {s("poemVoiceLabel"), s("原诗朗读女声（Neural）")},
        {s("close"), s("完成")},
    };
}

// Traditional Chinese settings with the same eleven keys. Most values are character conversions of
// settingsZhCn, though settings reads 設定 rather than a conversion of 设置.
StringMap settingsZhTw() {
    return {
        {s("settings"), s("設定")},
        {s("languageSetting"), s("顯示語言")},
        {s("followSystem"), s("跟隨系統語言（自動）")},
        {s("appearanceSetting"), s("外觀模式")},
        {s("modeAuto"), s("跟隨系統")},
        {s("modeLight"), s("淺色模式")},
        {s("modeDark"), s("深色模式")},
        {s("skinSetting"), s("主題皮膚")},
        {s("ttsVoiceSetting"), s("TTS 朗讀音色")},
        {s("poemVoiceLabel"), s("原詩朗讀女聲（Neural）")},
        {s("close"), s("完成")},
    };
}

// English settings with the same eleven keys. Unlike the Chinese labels, its poemVoiceLabel does
// not mention a female voice.
StringMap settingsEn() {
    return {
        {s("settings"), s("Settings")},
        {s("languageSetting"), s("Display Language")},
        {s("followSystem"), s("Follow System Language (Auto)")},
        {s("appearanceSetting"), s("Appearance")},
        {s("modeAuto"), s("System")},
        {s("modeLight"), s("Light")},
        {s("modeDark"), s("Dark")},
        {s("skinSetting"), s("Theme Skin")},
        {s("ttsVoiceSetting"), s("Neural TTS Voice")},
        {s("poemVoiceLabel"), s("Original Poem Voice")},
        {s("close"), s("Done")},
    };
}

// Built once, on the first call, and shared by reference. It is keyed by the Chinese emotion label
// and has seven rows. 豪放旷达 and 豪放壮阔 share their first two characters but map to different English
// texts, so a key must match in full.
const StringMap& englishEmotions() {
    static const StringMap map = {
        {s("豪放旷达"), s("Heroic & Free-Spirited")}, {s("豪放壮阔"), s("Heroic & Grand")},
        {s("婉约柔情"), s("Graceful & Tender")},      {s("思乡惆怅"), s("Nostalgic & Melancholic")},
        {s("闲适淡泊"), s("Serene & Detached")},      {s("哲理励志"), s("Philosophical & Inspiring")},
        {s("明快喜悦"), s("Bright & Joyful")},
    };
    return map;
}

// Eleven theme labels, also built once. Near pairs such as 思乡怀古 and 思乡怀远 are separate keys with
// separate texts: "Homesickness & History" and "Homesickness".
const StringMap& englishThemes() {
    static const StringMap map = {
        {s("山水田园"), s("Nature & Pastoral")},      {s("边塞征战"), s("Frontier & War")},
        {s("思乡怀古"), s("Homesickness & History")}, {s("思乡怀远"), s("Homesickness")},
        {s("送别怀人"), s("Farewell & Longing")},     {s("离别赠友"), s("Farewell & Friendship")},
        {s("咏史抒怀"), s("History & Reflection")},   {s("咏物启蒙"), s("Objects & Enlightenment")},
        {s("咏物抒怀"), s("Objects & Reflection")},   {s("爱情闺怨"), s("Love & Longing")},
        {s("节令时序"), s("Seasons & Festivals")},
    };
    return map;
}

// The full set of seventeen source names. The German and Japanese tables share all seventeen keys,
// while the Vietnamese table has only eleven of them.
const SourceTable& englishSources() {
    static const SourceTable table = {
        {s("公版典籍"), s("Public Domain Classics")},
        {s("唐诗三百首"), s("300 Tang Poems")},
        {s("全唐诗"), s("Complete Tang Poems")},
        {s("宋词三百首"), s("300 Song Ci")},
        {s("全宋词"), s("Complete Song Ci")},
        {s("全元曲"), s("Complete Yuan Qu")},
        {s("南唐二主词"), s("Southern Tang Ci")},
        {s("曹操诗集"), s("Collected Poems of Cao Cao")},
        {s("楚辞"), s("Chu Ci (Songs of Chu)")},
        {s("纳兰性德诗集"), s("Collected Ci of Nalan Xingde")},
        {s("诗经·国风"), s("Book of Songs · Airs of the States")},
        {s("诗经·小雅"), s("Book of Songs · Minor Odes")},
        {s("诗经·大雅"), s("Book of Songs · Major Odes")},
        {s("诗经·周颂"), s("Book of Songs · Hymns of Zhou")},
        {s("诗经·鲁颂"), s("Book of Songs · Hymns of Lu")},
        {s("诗经·商颂"), s("Book of Songs · Hymns of Shang")},
        {s("古诗文译注赏析典藏"), s("Classical Chinese Poetry & Commentary Archive")},
    };
    // The reference stays valid for the whole run, since the table is a function-local static.
    return table;
}

} // namespace velmo::i18n
