// Settings texts and source names beyond Chinese and English.

#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

namespace {
// This file's own copy of the UTF-8 helper. The anonymous namespace keeps it from clashing at link
// time with the same name in the other table files.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds a new map on every call and returns it by value, so each caller gets its own copy. Its
// eleven keys are the same eleven that settingsEn holds.
StringMap settingsDe() {
    return {
        {s("settings"), s("Einstellungen")},
        {s("languageSetting"), s("Anzeigesprache")},
        {s("followSystem"), s("Systemsprache verwenden (automatisch)")},
        {s("appearanceSetting"), s("Erscheinungsbild")},
        {s("modeAuto"), s("System")},
        {s("modeLight"), s("Hell")},
        {s("modeDark"), s("Dunkel")},
        {s("skinSetting"), s("Design")},
        {s("ttsVoiceSetting"), s("Neuronale Vorlesestimme")},
        {s("poemVoiceLabel"), s("Stimme für das Originalgedicht")},
        {s("close"), s("Fertig")},
    };
}

// Has the same eleven keys as the German map. Here poemVoiceLabel names a female Neural voice, as
// the Chinese labels do, while the German, Spanish and French labels do not.
StringMap settingsJa() {
    return {
        {s("settings"), s("設定")},
        {s("languageSetting"), s("表示言語")},
        {s("followSystem"), s("システムの言語に従う（自動）")},
        {s("appearanceSetting"), s("外観モード")},
        {s("modeAuto"), s("システムに従う")},
        {s("modeLight"), s("ライト")},
        {s("modeDark"), s("ダーク")},
        {s("skinSetting"), s("テーマ")},
        {s("ttsVoiceSetting"), s("TTS 朗読音声")},
        {s("poemVoiceLabel"), s("原詩朗読の女性音声（Neural）")},
        {s("close"), s("完了")},
    };
}

// Korean map with the same eleven keys. As in the Chinese maps, modeLight and modeDark keep the
// word for "mode".
StringMap settingsKo() {
    return {
        {s("settings"), s("설정")},
        {s("languageSetting"), s("표시 언어")},
        {s("followSystem"), s("시스템 언어 따르기 (자동)")},
        {s("appearanceSetting"), s("화면 모드")},
        {s("modeAuto"), s("시스템 설정")},
        {s("modeLight"), s("라이트 모드")},
        {s("modeDark"), s("다크 모드")},
        {s("skinSetting"), s("테마 스킨")},
        {s("ttsVoiceSetting"), s("TTS 낭독 음성")},
        {s("poemVoiceLabel"), s("원문 낭독 여성 음성 (Neural)")},
        {s("close"), s("완료")},
    };
}

StringMap settingsVi() {
    return {
        {s("settings"), s("Cài đặt")},
        {s("languageSetting"), s("Ngôn ngữ hiển thị")},
        {s("followSystem"), s("Theo ngôn ngữ hệ thống (tự động)")},
        {s("appearanceSetting"), s("Chế độ hiển thị")},
        {s("modeAuto"), s("Theo hệ thống")},
        {s("modeLight"), s("Sáng")},
        {s("modeDark"), s("Tối")},
        {s("skinSetting"), s("Giao diện")},
        {s("ttsVoiceSetting"), s("Giọng đọc TTS")},
        {s("poemVoiceLabel"), s("Giọng nữ đọc nguyên tác (Neural)")},
        {s("close"), s("Xong")},
    };
}

// Spanish map. Like the French and German ones, its poemVoiceLabel says nothing of the voice being
// female.
StringMap settingsEs() {
    return {
        {s("settings"), s("Ajustes")},
        {s("languageSetting"), s("Idioma de la interfaz")},
        {s("followSystem"), s("Usar el idioma del sistema (automático)")},
        {s("appearanceSetting"), s("Apariencia")},
        {s("modeAuto"), s("Sistema")},
        {s("modeLight"), s("Claro")},
        {s("modeDark"), s("Oscuro")},
        {s("skinSetting"), s("Tema")},
        {s("ttsVoiceSetting"), s("Voz neuronal de lectura")},
        {s("poemVoiceLabel"), s("Voz del poema original")},
        {s("close"), s("Listo")},
    };
}

// French map. Its keys match the five maps above, so every language this file adds carries the
// full settings set.
StringMap settingsFr() {
    return {
        {s("settings"), s("Réglages")},
        {s("languageSetting"), s("Langue d'affichage")},
        {s("followSystem"), s("Suivre la langue du système (auto)")},
        {s("appearanceSetting"), s("Apparence")},
        {s("modeAuto"), s("Système")},
        {s("modeLight"), s("Clair")},
        {s("modeDark"), s("Sombre")},
        {s("skinSetting"), s("Thème")},
        {s("ttsVoiceSetting"), s("Voix de lecture neuronale")},
        {s("poemVoiceLabel"), s("Voix du poème original")},
        {s("close"), s("Terminé")},
    };
}
} // namespace

// Stores each map whole under its language code. With Qt's insert, an earlier map under the same
// code is replaced rather than merged. Keys added for de, ja, ko, vi, es or fr before this call
// would therefore be lost, and other additions for these codes belong after it.
void addOtherSettingsMaps(StringTable& table) {
    table.insert(QStringLiteral("de"), settingsDe());
    table.insert(QStringLiteral("ja"), settingsJa());
    table.insert(QStringLiteral("ko"), settingsKo());
    table.insert(QStringLiteral("vi"), settingsVi());
    table.insert(QStringLiteral("es"), settingsEs());
    table.insert(QStringLiteral("fr"), settingsFr());
}

// Built once, on the first call, and returned by reference. The keys are the Simplified Chinese
// source names, and a name with no row here finds nothing. The seventeen keys are the same as
// those of englishSources.
const SourceTable& germanSources() {
    static const SourceTable table = {
        {s("公版典籍"), s("Gemeinfreie Klassiker")},
        {s("唐诗三百首"), s("300 Tang-Gedichte")},
        {s("全唐诗"), s("Sämtliche Tang-Gedichte")},
        {s("宋词三百首"), s("300 Song-Ci")},
        {s("全宋词"), s("Sämtliche Song-Ci")},
        {s("全元曲"), s("Sämtliche Yuan-Qu")},
        {s("南唐二主词"), s("Ci der beiden Herrscher der Südlichen Tang")},
        {s("曹操诗集"), s("Gesammelte Gedichte von Cao Cao")},
        {s("楚辞"), s("Chu Ci (Gesänge aus Chu)")},
        {s("纳兰性德诗集"), s("Gesammelte Ci von Nalan Xingde")},
        {s("诗经·国风"), s("Buch der Lieder · Lieder der Staaten")},
        {s("诗经·小雅"), s("Buch der Lieder · Kleine Festlieder")},
        {s("诗经·大雅"), s("Buch der Lieder · Große Festlieder")},
        {s("诗经·周颂"), s("Buch der Lieder · Hymnen der Zhou")},
        {s("诗经·鲁颂"), s("Buch der Lieder · Hymnen von Lu")},
        {s("诗经·商颂"), s("Buch der Lieder · Hymnen der Shang")},
        {s("古诗文译注赏析典藏"), s("Archiv klassischer chinesischer Dichtung mit Kommentar")},
    };
    return table;
}

// Has the same seventeen keys as the German table. Several values only turn Simplified characters
// into their Japanese forms (for example 全唐诗 becomes 全唐詩), and 全元曲 maps to itself.
const SourceTable& japaneseSources() {
    static const SourceTable table = {
        {s("公版典籍"), s("パブリックドメインの古典")},
        {s("唐诗三百首"), s("唐詩三百首")},
        {s("全唐诗"), s("全唐詩")},
        {s("宋词三百首"), s("宋詞三百首")},
        {s("全宋词"), s("全宋詞")},
        {s("全元曲"), s("全元曲")},
        {s("南唐二主词"), s("南唐二主詞")},
        {s("曹操诗集"), s("曹操詩集")},
        {s("楚辞"), s("楚辞")},
        {s("纳兰性德诗集"), s("納蘭性徳詩集")},
        {s("诗经·国风"), s("詩経・国風")},
        {s("诗经·小雅"), s("詩経・小雅")},
        {s("诗经·大雅"), s("詩経・大雅")},
        {s("诗经·周颂"), s("詩経・周頌")},
        {s("诗经·鲁颂"), s("詩経・魯頌")},
        {s("诗经·商颂"), s("詩経・商頌")},
        {s("古诗文译注赏析典藏"), s("古典詩文 訳注・鑑賞集成")},
    };
    return table;
}

// No 诗经 entries: those names come from the English table.
const SourceTable& vietnameseSources() {
    // Eleven rows: the seventeen keys of englishSources less the six that begin with 诗经.
    static const SourceTable table = {
        {s("公版典籍"), s("Kinh điển thuộc phạm vi công cộng")},
        {s("唐诗三百首"), s("Đường thi tam bách thủ")},
        {s("全唐诗"), s("Toàn Đường thi")},
        {s("宋词三百首"), s("Tống từ tam bách thủ")},
        {s("全宋词"), s("Toàn Tống từ")},
        {s("全元曲"), s("Toàn Nguyên khúc")},
        {s("南唐二主词"), s("Nam Đường nhị chủ từ")},
        {s("曹操诗集"), s("Tào Tháo thi tập")},
        {s("楚辞"), s("Sở từ")},
        {s("纳兰性德诗集"), s("Nạp Lan Tính Đức thi tập")},
        {s("古诗文译注赏析典藏"), s("Tuyển tập thơ văn cổ có chú dịch và bình giảng")},
    };
    return table;
}

} // namespace velmo::i18n
