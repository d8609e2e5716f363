/*
 * Renders the service's HTML pages: one page per poem in a page locale, and a fixed not-found
 * page. renderPoemPage takes title, author, era and lines in the locale's script. For Chinese
 * locales with speech readings it adds ruby annotations, and it adds audio players whose sources
 * point at the speech endpoint with text split by spokenParts. The translation, appreciation and
 * notes sections follow; pickText chooses them, preferring the notes store over the corpus in each
 * candidate language. page() wraps every body in the shared document shell and inline stylesheet.
 * htmlEscape and formEncode are the escaping rules for element text and query values.
 */
#include "html_page.h"

#include "corpus_store.h"
#include "notes_store.h"
#include "speech_readings.h"
#include "voices.h"

#include <QHash>
#include <QStringList>

namespace velmo::service {

namespace {

// Stored as UTF-8 C strings and read with fromUtf8.
struct SectionTitles {
    const char* translation;
    const char* notes;
    const char* appreciation;
};

// Headings per locale; the notes and appreciation titles are the ones the
// app shows above the same texts.
const QHash<QString, SectionTitles>& sectionTitles() {
    static const QHash<QString, SectionTitles> titles{
        {QStringLiteral("zh-CN"), {"白话译文", "字词注释", "深度赏析"}},
        {QStringLiteral("zh-TW"), {"白話譯文", "字詞注釋", "深度賞析"}},
        {QStringLiteral("zh-HK"), {"白話譯文", "字詞註釋", "深度賞析"}},
        {QStringLiteral("en"), {"Translation", "Annotations & Notes", "Literary Appreciation"}},
        {QStringLiteral("de"), {"Übersetzung", "Anmerkungen", "Literarische Würdigung"}},
        {QStringLiteral("fr"), {"Traduction", "Notes et glossaire", "Appréciation littéraire"}},
        {QStringLiteral("es"), {"Traducción", "Notas y glosario", "Apreciación literaria"}},
        {QStringLiteral("ar"), {"الترجمة", "الحواشي والشروح", "التذوق الأدبي"}},
        {QStringLiteral("ms"), {"Terjemahan", "Nota & Glosari", "Penghayatan Sastera"}},
        {QStringLiteral("my"), {"ဘာသာပြန်", "မှတ်စုများ", "စာပေဝေဖန်သုံးသပ်ချက်"}},
        {QStringLiteral("vi"), {"Bản dịch", "Chú thích", "Phân tích & Cảm thụ"}},
        {QStringLiteral("id"), {"Terjemahan", "Catatan & Glosarium", "Apresiasi Sastra"}},
        {QStringLiteral("ja"), {"現代語訳", "語釈・注釈", "鑑賞・解説"}},
        {QStringLiteral("ko"), {"번역", "주석 및 어휘", "작품 감상 및 해설"}},
        {QStringLiteral("ru"), {"Перевод", "Примечания", "Литературный анализ"}},
        {QStringLiteral("pt"), {"Tradução", "Notas e glossário", "Apreciação Literária"}},
        {QStringLiteral("it"), {"Traduzione", "Note e glossario", "Analisi letteraria"}},
        {QStringLiteral("nl"), {"Vertaling", "Aantekeningen", "Literaire waardering"}},
        {QStringLiteral("pl"), {"Tłumaczenie", "Przypisy", "Analiza literacka"}},
        {QStringLiteral("tr"), {"Çeviri", "Notlar ve Sözlük", "Edebi İnceleme"}},
        {QStringLiteral("th"), {"คำแปล", "หมายเหตุและคำศัพท์", "บทวิเคราะห์และสุนทรียภาพ"}},
        {QStringLiteral("hi"), {"अनुवाद", "टिप्पणियाँ", "साहित्यिक विवेचन"}},
        {QStringLiteral("bn"), {"অনুবাদ", "টীকা ও ব্যাখ্যা", "সাহিত্যিক বিশ্লেষণ"}},
        {QStringLiteral("ur"), {"ترجمہ", "حواشی و تشریح", "ادبی تجزیہ"}},
        {QStringLiteral("fa"), {"ترجمه", "یادداشتها", "نقد و تحلیل ادبی"}},
        {QStringLiteral("sv"), {"Översättning", "Anteckningar", "Litterär tolkning"}},
        {QStringLiteral("da"), {"Oversættelse", "Noter", "Litterær analyse"}},
        {QStringLiteral("fi"), {"Käännös", "Huomautukset", "Kirjallinen tulkinta"}},
        {QStringLiteral("no"), {"Oversettelse", "Notater", "Litterær tolkning"}},
        {QStringLiteral("el"), {"Μετάφραση", "Σημειώσεις", "Λογοτεχνική ανάλυση"}},
        {QStringLiteral("uk"), {"Переклад", "Примітки та словник", "Літературний аналіз"}},
        {QStringLiteral("he"), {"תרגום", "הערות וביאורים", "הערכה ספרותית"}},
        {QStringLiteral("tl"), {"Salin", "Mga Tala at Talasalitaan", "Pagsusuring Pampanitikan"}},
        {QStringLiteral("cs"), {"Překlad", "Poznámky a slovníček", "Literární rozbor"}},
    };
    return titles;
}

// The lookup uses a text's own language, and a code with no row gets the English headings.
SectionTitles titlesFor(const QString& code) {
    return sectionTitles().value(code, sectionTitles().value(QStringLiteral("en")));
}

// Era names outside Chinese locales, as the app labels them.
QString eraLabel(const QString& era, const PageLocale& locale) {
    // Chinese pages keep the era as written. Other pages map the known era names and pass any
    // other name through unchanged.
    if (locale.code.startsWith(u"zh"))
        return era;
    static const QHash<QString, QString> english{
        {QStringLiteral("夏商周"), QStringLiteral("Pre-Qin")},
        {QStringLiteral("秦汉"), QStringLiteral("Qin & Han")},
        {QStringLiteral("魏晋南北朝"), QStringLiteral("Wei-Jin")},
        {QStringLiteral("唐五代"), QStringLiteral("Tang")},
        {QStringLiteral("宋金"), QStringLiteral("Song & Jin")},
        {QStringLiteral("元"), QStringLiteral("Yuan")},
        {QStringLiteral("明"), QStringLiteral("Ming")},
        {QStringLiteral("清"), QStringLiteral("Qing")},
        {QStringLiteral("近现代"), QStringLiteral("Modern")},
    };
    return english.value(era, era);
}

QString brandFor(const PageLocale& locale) {
    return locale.traditional ? QStringLiteral("青吟閣 · Velmo") : QStringLiteral("青吟阁 · Velmo");
}

// Each non-blank line becomes an escaped paragraph, so "a\n\n  b " gives "<p>a</p>\n<p>b</p>\n".
QString paragraphs(const QString& text) {
    QString html;
    const QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            html += QStringLiteral("<p>") + htmlEscape(trimmed) + QStringLiteral("</p>\n");
    }
    return html;
}

// A text and the language it is written in, which is not always the page's.
struct SourcedText {
    QString text;
    QString lang;
};

// Where a page looks for a text, best first: its own language; for Chinese
// pages the Simplified Chinese texts before any English; then English; then
// Simplified Chinese.
QStringList sourceLanguages(const QString& code) {
    // Examples: "zh-TW" gives [zh-TW, zh-CN, en], with the later zh-CN removed as a duplicate.
    // "de" gives [de, en, zh-CN], and "zh-CN" gives [zh-CN, en].
    QStringList langs{code};
    if (code.startsWith(u"zh"))
        langs << QStringLiteral("zh-CN");
    langs << QStringLiteral("en") << QStringLiteral("zh-CN");
    langs.removeDuplicates();
    return langs;
}

// Notes win over the corpus in each language, as in the app's reading views.
SourcedText pickText(const velmo::Poem& poem, const NotesStore* notes, const QString& pageCode,
                     QString PoemNotes::*field, const QMap<QString, QString>* corpusTexts) {
    // Text that is only whitespace counts as missing. When nothing is found, the empty result
    // makes section() drop the section.
    for (const QString& lang : sourceLanguages(pageCode)) {
        if (notes) {
            const std::optional<PoemNotes> found = notes->find(poem.slug, lang);
            if (found && !((*found).*field).trimmed().isEmpty())
                return {(*found).*field, lang};
        }
        if (corpusTexts) {
            const QString text = corpusTexts->value(lang);
            if (!text.trimmed().isEmpty())
                return {text, lang};
        }
    }
    return {};
}

// A section headed and marked up in the language its text is written in.
QString section(const QString& cssClass, const char* SectionTitles::*title, const SourcedText& source) {
    // The heading is taken from the text's language rather than the page's.
    if (source.text.trimmed().isEmpty())
        return {};
    // If the language resolves to a page locale, its html tag and direction are used; otherwise
    // the raw code is used with left-to-right direction.
    const std::optional<PageLocale> lang = pageLocaleForSlug(source.lang);
    const QString htmlLang = lang ? lang->htmlLang : source.lang;
    const bool rtl = lang && lang->rtl;
    return QStringLiteral("<section class=\"%1\" lang=\"%2\" dir=\"%3\">\n<h2>%4</h2>\n%5</section>\n")
        .arg(cssClass, htmlEscape(htmlLang), rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"),
             htmlEscape(QString::fromUtf8(titlesFor(source.lang).*title)), paragraphs(source.text));
}

// The reading, split on line boundaries into requests the speech endpoint
// accepts. The text is the one the app reads for the poem (title，author。
// lines), so page and app share cached audio.
QStringList spokenParts(const QString& title, const QString& author, const QStringList& lines) {
    // Lines are packed into parts of at most kLimit characters, with no separator between them.
    // Example: a 10-character opening and 300-character lines give parts of 310, 600, 600…,
    // because the third line would make 610. A line over the limit is sent out in 600-character
    // pieces, and its remainder starts the next part.
    constexpr qsizetype kLimit = 600;
    QStringList parts;
    QString current = title + QStringLiteral("，") + author + QStringLiteral("。");
    for (const QString& line : lines) {
        if (!current.isEmpty() && current.size() + line.size() > kLimit) {
            parts << current;
            current.clear();
        }
        QString rest = line;
        while (rest.size() > kLimit) {
            parts << rest.left(kLimit);
            rest = rest.mid(kLimit);
        }
        current += rest;
    }
    // A part holding only whitespace is not spoken.
    if (!current.trimmed().isEmpty())
        parts << current;
    return parts;
}

// Inlined into every page, with a dark palette chosen by the reader's colour-scheme preference.
const char* kStyle = R"CSS(
:root { --bg:#f6f1e7; --card:#fffdf8; --ink:#1f1d1a; --muted:#756c60; --accent:#a63a2b; --rule:#e4dac8; }
@media (prefers-color-scheme: dark) {
  :root { --bg:#15171b; --card:#1d2026; --ink:#f0ebe1; --muted:#a59c8e; --accent:#d9b26f; --rule:#2e323a; }
}
* { box-sizing:border-box; }
body { margin:0; background:var(--bg); color:var(--ink);
  font-family:"Noto Serif CJK SC","Noto Serif CJK TC","Source Han Serif","Songti SC",serif; line-height:1.7; }
main { max-width:42rem; margin:2.5rem auto; padding:2.5rem 2rem; background:var(--card);
  border:1px solid var(--rule); border-radius:14px; box-shadow:0 10px 30px rgba(0,0,0,.06); }
header { text-align:center; }
h1 { font-size:2.1rem; letter-spacing:.15em; margin:0; }
.subtitle { color:var(--muted); margin:.3rem 0 0; font-style:italic; }
.meta { color:var(--muted); margin:.6rem 0 0; letter-spacing:.08em; }
.poem { text-align:center; font-size:1.45rem; letter-spacing:.12em; margin:2rem 0; }
.poem p { margin:.35rem 0; }
ruby { ruby-position:over; }
rt { font-size:.5em; color:var(--muted); letter-spacing:0; font-family:sans-serif; }
.listen { display:flex; flex-direction:column; gap:.5rem; align-items:center; margin:1.5rem 0 2rem; }
audio { width:100%; max-width:26rem; }
section { border-top:1px solid var(--rule); padding-top:1rem; margin-top:1.5rem; }
h2 { font-size:1rem; color:var(--accent); letter-spacing:.1em; margin:0 0 .5rem; }
section p { margin:.4rem 0; }
footer { text-align:center; color:var(--muted); font-size:.85rem; margin-top:2.5rem; letter-spacing:.1em; }
)CSS";

// The title and footer are escaped, but the body is inserted as given, so callers must escape it.
// The multi-argument arg fills all six slots in one pass, so a "%" inside the CSS or body is never
// substituted again.
QByteArray page(const PageLocale& locale, const QString& documentTitle, const QString& body) {
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\" dir=\"%2\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>%3</title>\n<style>%4</style>\n</head>\n<body>\n<main>\n%5"
                       "<footer>%6</footer>\n</main>\n</body>\n</html>\n")
            .arg(htmlEscape(locale.htmlLang), locale.rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                 htmlEscape(documentTitle), QString::fromUtf8(kStyle), body, htmlEscape(brandFor(locale)));
    return html.toUtf8();
}

} // namespace

// An empty code means the slug is not a page locale. The speech language is zh-TW or zh-HK for
// those locales and zh-CN for every other, since the audio always reads the Chinese poem.
std::optional<PageLocale> pageLocaleForSlug(const QString& slug) {
    const QString code = localeCodeForSlug(slug);
    if (code.isEmpty())
        return std::nullopt;
    PageLocale locale;
    locale.code = code;
    locale.slug = code.toLower();
    locale.traditional = code == u"zh-TW" || code == u"zh-HK";
    locale.rtl = code == u"ar" || code == u"he" || code == u"fa" || code == u"ur";
    if (code == u"zh-CN")
        locale.htmlLang = QStringLiteral("zh-Hans");
    else if (code == u"zh-TW")
        locale.htmlLang = QStringLiteral("zh-Hant-TW");
    else if (code == u"zh-HK")
        locale.htmlLang = QStringLiteral("zh-Hant-HK");
    else
        locale.htmlLang = code;
    locale.speechLang = (code == u"zh-TW" || code == u"zh-HK") ? code : QStringLiteral("zh-CN");
    return locale;
}

// Covers the five characters that matter in element text and in quoted attributes. The reserve
// leaves room for about one escape in eight characters.
QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Works on UTF-8 bytes: unreserved characters pass through, a space becomes "+", and any other
// byte becomes an upper-case %XX. For example "，" becomes "%EF%BC%8C".
QString formEncode(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = value.toUtf8();
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '_' || b == '.' || b == '!' || b == '~' || b == '*' ||
                           b == '\'' || b == '(' || b == ')';
        if (plain) {
            out += QLatin1Char(char(b));
        } else if (b == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QByteArray renderPoemPage(const velmo::Poem& poem, const PageLocale& locale, const NotesStore* notesStore,
                          const SpeechReadings* readings) {
    const QString title = titleForCode(poem, locale.code);
    const QString author = authorForScript(poem, locale.traditional);
    const QString era = eraLabel(dynastyForScript(poem, locale.traditional), locale);
    const QStringList lines = linesForCode(poem, locale.code);
    const bool chinese = locale.code.startsWith(u"zh");
    // Ruby needs a Chinese page and non-empty readings; without them lines are only escaped.
    const bool ruby = chinese && readings && !readings->isEmpty();

    // Notes in the page's own language supply only the subtitle and byline here; the sections look
    // further via pickText.
    std::optional<PoemNotes> ownNotes = notesStore ? notesStore->find(poem.slug, locale.code) : std::nullopt;
    const PoemNotes* notes = ownNotes ? &*ownNotes : nullptr;
    // Outside Chinese locales the notes title (e.g. "Quiet Night Thoughts")
    // goes under the Chinese one.
    const QString subtitle =
        !chinese && notes && !notes->title.isEmpty() && notes->title != title ? notes->title : QString();
    // Outside Chinese pages, a different notes author A and corpus author B give "A · B".
    const QString byline = !chinese && notes && !notes->author.isEmpty() && notes->author != author
                               ? notes->author + QStringLiteral(" · ") + author
                               : author;

    const QStringList parts = spokenParts(title, authorForScript(poem, locale.traditional), lines);
    // The title reads as the page's audio reads it, which begins with it.
    QList<TextReading> titleReadings;
    // The first spoken part begins with the title, so readings that end within the title's length
    // are exactly the title's readings.
    if (ruby && !parts.isEmpty()) {
        for (const TextReading& r : readings->read(parts.first())) {
            if (r.end <= title.size())
                titleReadings.append(r);
        }
    }

    QString body;
    body += QStringLiteral("<header>\n<h1 lang=\"%1\">%2</h1>\n")
                .arg(locale.traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans"),
                     ruby ? rubyHtml(title, titleReadings, locale.code) : htmlEscape(title));
    if (!subtitle.isEmpty())
        body += QStringLiteral("<p class=\"subtitle\">%1</p>\n").arg(htmlEscape(subtitle));
    QString meta = era.isEmpty() ? byline : era + QStringLiteral(" · ") + byline;
    body += QStringLiteral("<p class=\"meta\">%1</p>\n</header>\n").arg(htmlEscape(meta));

    // Poem lines stay left to right even on right-to-left pages.
    body += QStringLiteral("<div class=\"poem\" dir=\"ltr\">\n");
    for (qsizetype li = 0; li < lines.size(); ++li) {
        const QString& line = lines[li];
        body +=
            QStringLiteral("<p>") +
            (ruby ? rubyHtml(line, readings->readLine(poem, int(li), line), locale.code) : htmlEscape(line)) +
            QStringLiteral("</p>\n");
    }
    body += QStringLiteral("</div>\n");

    if (!parts.isEmpty()) {
        body += QStringLiteral("<div class=\"listen\">\n");
        for (const QString& part : parts) {
            // The query is form-encoded, then escaped for the attribute, so "&" becomes "&amp;" in
            // the HTML.
            const QString src = QStringLiteral("/api/tts?lang=") + formEncode(locale.speechLang) +
                                QStringLiteral("&text=") + formEncode(part);
            // preload none: audio is fetched only when a reader presses play.
            body +=
                QStringLiteral("<audio controls preload=\"none\" src=\"%1\"></audio>\n").arg(htmlEscape(src));
        }
        body += QStringLiteral("</div>\n");
    }

    // Sections appear in this fixed order; notes have no corpus fallback.
    body += section(QStringLiteral("translation"), &SectionTitles::translation,
                    pickText(poem, notesStore, locale.code, &PoemNotes::translation, &poem.translations));
    body += section(QStringLiteral("appreciation"), &SectionTitles::appreciation,
                    pickText(poem, notesStore, locale.code, &PoemNotes::appreciation, &poem.appreciation));
    body += section(QStringLiteral("notes"), &SectionTitles::notes,
                    pickText(poem, notesStore, locale.code, &PoemNotes::notes, nullptr));

    // Uses the corpus author, not the byline with the notes author.
    const QString documentTitle =
        title + QStringLiteral(" · ") + author + QStringLiteral(" — ") + brandFor(locale);
    return page(locale, documentTitle, body);
}

QByteArray renderNotFoundPage() {
    // Relies on "zh-cn" resolving to a page locale; the page is fixed and bilingual.
    PageLocale locale = *pageLocaleForSlug(QStringLiteral("zh-cn"));
    const QString body =
        QStringLiteral("<header>\n<h1>未找到这首诗</h1>\n<p class=\"subtitle\">Poem not found</p>\n"
                       "</header>\n<div class=\"poem\"><p>山重水复疑无路</p></div>\n");
    return page(locale, QStringLiteral("未找到 · Not found"), body);
}

} // namespace velmo::service
