#include "voices.h"

#include <QHash>
#include <array>

namespace velmo::service {

namespace {

struct LocaleVoice {
    const char* code;
    const char* voice;
};

// The plain "cmn" voice spells many characters out as English letters;
// the pinyin variant reads them properly. The Chinese voices read romanized
// text exactly, which lets the service say the readings the screen shows. espeak-ng has no Tagalog voice:
// Indonesian shares its simple syllables and Latin-letter spelling, which
// reads Filipino text far better than the Mandarin fallback would.
constexpr std::array<LocaleVoice, 34> kLocaleVoices{{
    {"zh-CN", "cmn-latn-pinyin"},
    {"zh-TW", "cmn-latn-pinyin"},
    {"zh-HK", "yue-Latn-jyutping"},
    {"en", "en-us"},
    {"de", "de"},
    {"fr", "fr-fr"},
    {"es", "es"},
    {"ar", "ar"},
    {"ms", "ms"},
    {"my", "my"},
    {"vi", "vi"},
    {"id", "id"},
    {"ja", "ja"},
    {"ko", "ko"},
    {"ru", "ru"},
    {"pt", "pt-br"},
    {"it", "it"},
    {"nl", "nl"},
    {"pl", "pl"},
    {"tr", "tr"},
    {"th", "th"},
    {"hi", "hi"},
    {"bn", "bn"},
    {"ur", "ur"},
    {"fa", "fa"},
    {"sv", "sv"},
    {"da", "da"},
    {"fi", "fi"},
    {"no", "nb"},
    {"el", "el"},
    {"uk", "uk"},
    {"he", "he"},
    {"tl", "id"},
    {"cs", "cs"},
}};

struct Tables {
    QStringList codes;
    QHash<QString, QString> voiceByLowerCode;
    QHash<QString, QString> codeByLowerCode;
};

const Tables& tables() {
    static const Tables t = [] {
        Tables built;
        for (const LocaleVoice& entry : kLocaleVoices) {
            const QString code = QString::fromLatin1(entry.code);
            built.codes << code;
            built.voiceByLowerCode.insert(code.toLower(), QString::fromLatin1(entry.voice));
            built.codeByLowerCode.insert(code.toLower(), code);
        }
        return built;
    }();
    return t;
}

} // namespace

const QStringList& knownLocaleCodes() {
    return tables().codes;
}

bool isKnownLocaleCode(const QString& code) {
    return tables().codes.contains(code);
}

QString localeCodeForSlug(const QString& slug) {
    return tables().codeByLowerCode.value(slug.toLower());
}

QString fallbackVoice() {
    return QStringLiteral("cmn-latn-pinyin");
}

QString voiceForLang(const QString& lang) {
    return tables().voiceByLowerCode.value(lang.toLower(), fallbackVoice());
}

int speechRateForVoice(const QString& voice) {
    if (voice == u"cmn-latn-pinyin" || voice == u"yue-Latn-jyutping")
        return 140;
    return 165;
}

} // namespace velmo::service
