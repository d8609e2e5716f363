// The neural voice of each interface language, with the first line of 春晓
// (春眠不觉晓) in that language as its sample.

#include "app/core/services/i18n_extra.h"

namespace velmo {

namespace {
// Converts a UTF-8 literal to QString; the labels and sample lines span many scripts.
QString txt(const char* utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

// Returns one list that is built on the first call and kept for the run. Each entry gives four
// strings in this order: the interface language code, a display label naming the voice, a sample
// line, and the neural voice name. They fill VoiceInfo by position, so a reordering here must
// follow the order of that type's members.
const QList<VoiceInfo>& I18nExtra::voiceDirectory() {
    // There are 34 entries, one per code, with the same codes as the section-title table of the
    // notes service. That includes bn, ur, da and tl, which noTranslationTexts lacks. The voice
    // name cannot be derived from the code: "en" maps to en-US-JennyNeural, "pt" to a pt-BR voice,
    // "no" to nb-NO-PernilleNeural and "tl" to fil-PH-BlessicaNeural, so each name is written out.
    // zh-TW and zh-HK share the same sample text but use different voices.
    static const QList<VoiceInfo> voices = {
        {txt("zh-CN"), txt("晓晓 · 普通话温柔女声"), txt("春眠不觉晓，处处闻啼鸟。"),
         txt("zh-CN-XiaoxiaoNeural")},
        {txt("zh-TW"), txt("曉臻 · 台灣國語女聲"), txt("春眠不覺曉，處處聞啼鳥。"),
         txt("zh-TW-HsiaoChenNeural")},
        {txt("zh-HK"), txt("曉曼 · 香港粵語女聲"), txt("春眠不覺曉，處處聞啼鳥。"),
         txt("zh-HK-HiuMaanNeural")},
        {txt("en"), txt("Jenny · English (US)"), txt("In spring slumber, unaware of the dawn."),
         txt("en-US-JennyNeural")},
        {txt("de"), txt("Katja · Deutsch"), txt("Im Frühlingsschlaf bemerke ich den Morgen nicht."),
         txt("de-DE-KatjaNeural")},
        {txt("fr"), txt("Denise · Français"), txt("Au printemps, le sommeil ignore l’aurore."),
         txt("fr-FR-DeniseNeural")},
        {txt("es"), txt("Elvira · Español"), txt("En el sueño de primavera, no siento llegar el alba."),
         txt("es-ES-ElviraNeural")},
        {txt("ar"), txt("Zariyah · العربية"), txt("في نوم الربيع، لا أشعر بطلوع الفجر."),
         txt("ar-SA-ZariyahNeural")},
        {txt("ms"), txt("Yasmin · Bahasa Melayu"),
         txt("Lena di musim bunga, tidak sedar fajar telah menyingsing."), txt("ms-MY-YasminNeural")},
        {txt("my"), txt("Nilar · မြန်မာဘာသာ"), txt("နွေဦးရာသီ အိပ်မောကျနေ၍ မိုးလင်းမှန်း မသိလိုက်ပါ။"),
         txt("my-MM-NilarNeural")},
        {txt("vi"), txt("Hoài My · Tiếng Việt"), txt("Giấc xuân say, chẳng hay trời đã sáng."),
         txt("vi-VN-HoaiMyNeural")},
        {txt("id"), txt("Gadis · Bahasa Indonesia"),
         txt("Terlelap di musim semi, tak sadar fajar telah tiba."), txt("id-ID-GadisNeural")},
        {txt("ja"), txt("Nanami · 日本語"), txt("春眠暁を覚えず。"), txt("ja-JP-NanamiNeural")},
        {txt("ko"), txt("Sun-Hi · 한국어"), txt("봄잠에 취해 날이 밝는 줄도 몰랐네."),
         txt("ko-KR-SunHiNeural")},
        {txt("ru"), txt("Svetlana · Русский"), txt("Весной так сладко спится, что не заметишь рассвета."),
         txt("ru-RU-SvetlanaNeural")},
        {txt("pt"), txt("Francisca · Português"), txt("No sono da primavera, não percebo o amanhecer."),
         txt("pt-BR-FranciscaNeural")},
        {txt("it"), txt("Elsa · Italiano"), txt("Nel sonno di primavera non mi accorgo dell'alba."),
         txt("it-IT-ElsaNeural")},
        {txt("nl"), txt("Colette · Nederlands"), txt("In de lenteslaap merk ik de dageraad niet op."),
         txt("nl-NL-ColetteNeural")},
        {txt("pl"), txt("Zofia · Polski"), txt("W wiosennym śnie nie czuję, że już świta."),
         txt("pl-PL-ZofiaNeural")},
        {txt("tr"), txt("Emel · Türkçe"), txt("Bahar uykusunda şafağın söktüğünü fark etmedim."),
         txt("tr-TR-EmelNeural")},
        {txt("th"), txt("Premwadee · ไทย"), txt("หลับใหลในคืนวสันต์ ไม่รู้ตัวว่ารุ่งสางแล้ว"),
         txt("th-TH-PremwadeeNeural")},
        {txt("hi"), txt("Swara · हिन्दी"), txt("वसंत की नींद में भोर होने का पता ही नहीं चला।"),
         txt("hi-IN-SwaraNeural")},
        {txt("bn"), txt("Tanishaa · বাংলা"), txt("বসন্তের ঘুমে কখন ভোর হলো, টেরই পাইনি।"),
         txt("bn-IN-TanishaaNeural")},
        {txt("ur"), txt("Uzma · اردو"), txt("بہار کی نیند میں صبح ہونے کی خبر ہی نہ ہوئی۔"),
         txt("ur-PK-UzmaNeural")},
        {txt("fa"), txt("Dilara · فارسی"), txt("در خواب بهاری، دمیدن سپیده را درنیافتم."),
         txt("fa-IR-DilaraNeural")},
        {txt("sv"), txt("Sofie · Svenska"), txt("I vårens sömn märker jag inte gryningen."),
         txt("sv-SE-SofieNeural")},
        {txt("da"), txt("Christel · Dansk"), txt("I forårssøvnen mærker jeg ikke daggryet."),
         txt("da-DK-ChristelNeural")},
        {txt("fi"), txt("Noora · Suomi"), txt("Kevään unessa en huomaa aamun koittavan."),
         txt("fi-FI-NooraNeural")},
        {txt("no"), txt("Pernille · Norsk"), txt("I vårsøvnen merker jeg ikke at det gryr."),
         txt("nb-NO-PernilleNeural")},
        {txt("el"), txt("Athina · Ελληνικά"), txt("Στον ανοιξιάτικο ύπνο δεν νιώθω να χαράζει."),
         txt("el-GR-AthinaNeural")},
        {txt("uk"), txt("Polina · Українська"), txt("У весняному сні не помічаю світанку."),
         txt("uk-UA-PolinaNeural")},
        {txt("he"), txt("Hila · עברית"), txt("בשנת האביב איני חש כי עלה השחר."), txt("he-IL-HilaNeural")},
        {txt("tl"), txt("Blessica · Filipino"),
         txt("Sa himbing ng tagsibol, hindi ko namalayan ang bukang-liwayway."),
         txt("fil-PH-BlessicaNeural")},
        {txt("cs"), txt("Vlasta · Čeština"), txt("V jarním spánku jsem nepoznal, že už svítá."),
         txt("cs-CZ-VlastaNeural")},
    };
    // Callers may keep the returned reference, since the list lives until the program exits. QList
    // keeps insertion order, so the entries come back in the order written here.
    return voices;
}

} // namespace velmo
