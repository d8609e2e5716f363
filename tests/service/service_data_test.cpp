// The corpus, the notes data and the poem pages built from them.

#include "app/core/models/poem.h"
#include "corpus_store.h"
#include "html_page.h"
#include "notes_store.h"
#include "sha256.h"
#include "velmo_build_config.h"
#include "voices.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo::service;

namespace {

// Parses the JSON text and passes its top-level object to pagePoemFromJson; text that is not a
// JSON object gives an empty object, so a typo in a literal yields a blank poem rather than an
// error.
velmo::Poem poemFrom(const char* json) {
    return pagePoemFromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

// Reads the fixture corpus from the directory set at build time; if the file cannot be opened it
// returns empty bytes, so the tests that use it fail on parsing instead of crashing.
QByteArray fixtureCorpus() {
    QFile file(QStringLiteral(VELMO_SERVICE_FIXTURES "/poems_corpus.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test case; a slot named with _data supplies rows that the
// slot of the same name without _data reads back through QFETCH, once per row.
class ServiceDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a JSON record, the name of one Poem field and the value that field must hold.
    // Together the rows fix the fallback rules: a null value passes on to the next key, but an
    // empty string is kept; legacy "lines" fills only linesSc; linesHk comes only from a linesTw
    // key; a value of the wrong JSON type reads as empty.
    void readsRecordsWithTheAppsFallbacks_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slug falls back to id") << QByteArray(R"({"id":"x"})") << "slug"
                                               << "x";
        QTest::newRow("null title passes on") << QByteArray(R"({"titleTw":null,"titleTc":"甲"})") << "titleTw"
                                              << "甲";
        QTest::newRow("empty title stays") << QByteArray(R"({"titleTw":"","titleTc":"甲"})") << "titleTw"
                                           << "";
        QTest::newRow("hk title from sc") << QByteArray(R"({"titleSc":"乙"})") << "titleHk"
                                          << "乙";
        QTest::newRow("tc author from sc") << QByteArray(R"({"authorSc":"李白"})") << "authorTc"
                                           << "李白";
        QTest::newRow("legacy lines") << QByteArray(R"({"lines":["一"]})") << "linesSc"
                                      << "一";
        QTest::newRow("legacy lines are not traditional") << QByteArray(R"({"lines":["一"]})") << "linesTw"
                                                          << "";
        QTest::newRow("tw lines from sc") << QByteArray(R"({"linesSc":["一"]})") << "linesTw"
                                          << "一";
        QTest::newRow("hk lines only from tw key") << QByteArray(R"({"linesSc":["一"]})") << "linesHk"
                                                   << "";
        QTest::newRow("hk lines from tw") << QByteArray(R"({"linesSc":["一"],"linesTw":["壹"]})") << "linesHk"
                                          << "壹";
        QTest::newRow("wrong type reads empty") << QByteArray(R"({"titleSc":5})") << "titleSc"
                                                << "";
    }

    // Line lists are joined with '|' so each field compares as one string; a row expecting ""
    // therefore means the list is empty.
    void readsRecordsWithTheAppsFallbacks() {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const velmo::Poem p = pagePoemFromJson(QJsonDocument::fromJson(json).object());
        const QHash<QString, QString> fields{
            {QStringLiteral("slug"), p.slug},
            {QStringLiteral("titleTw"), p.titleTw},
            {QStringLiteral("titleHk"), p.titleHk},
            {QStringLiteral("authorTc"), p.authorTc},
            {QStringLiteral("linesSc"), p.linesSc.toList().join(u'|')},
            {QStringLiteral("linesTw"), p.linesTw.toList().join(u'|')},
            {QStringLiteral("linesHk"), p.linesHk.toList().join(u'|')},
            {QStringLiteral("titleSc"), p.titleSc},
        };
        // QHash::value returns an empty string for a missing key, so without this check a misspelt
        // field name would pass every row that expects "".
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    // Title codes must match exactly: "zh-hk" is not "zh-HK" and so falls back to titleSc. For
    // texts, an unknown code like "fr" takes "en" when present and otherwise "zh-CN", and an empty
    // map gives a null string.
    void picksTextsByLocale() {
        const velmo::Poem p = poemFrom(R"({"titleSc":"简","titleTw":"臺","titleHk":"港",
            "translations":{"en":"E","zh-CN":"C"},"appreciation":{"zh-CN":"C"}})");
        QCOMPARE(titleForCode(p, QStringLiteral("zh-HK")), QStringLiteral("港"));
        QCOMPARE(titleForCode(p, QStringLiteral("zh-TW")), QStringLiteral("臺"));
        QCOMPARE(titleForCode(p, QStringLiteral("zh-hk")), QStringLiteral("简")); // exact codes only
        QCOMPARE(textForCode(p.translations, QStringLiteral("fr")), QStringLiteral("E"));
        QCOMPARE(textForCode(p.appreciation, QStringLiteral("fr")), QStringLiteral("C"));
        QCOMPARE(textForCode({}, QStringLiteral("fr")), QString());
    }

    void loadsTheCorpusWhole() {
        const QByteArray bytes = fixtureCorpus();
        QString error;
        const std::optional<CorpusStore> store = CorpusStore::fromBytes(bytes, &error);
        QVERIFY2(store.has_value(), qPrintable(error));
        // The count must equal the number of elements in the top-level JSON array, so each element
        // becomes exactly one record.
        QCOMPARE(store->count(), int(QJsonDocument::fromJson(bytes).array().size()));
        // Whole-corpus requests are answered with these stored bytes, so they must match the input
        // exactly, not a re-serialised form.
        QCOMPARE(store->bytes(), bytes); // served byte for byte
        QVERIFY(!store->version().empty());

        QVERIFY(store->find(QStringLiteral("JingYeSi")));
        // Look-up also matches ids: "markup" is an id here, and the returned record has a
        // different slug.
        QCOMPARE(store->find(QStringLiteral("markup"))->slug, QStringLiteral("markup-test")); // by id
        QCOMPARE(store->find(QStringLiteral("legacy-only-id"))->titleTw, QStringLiteral("舊題"));
        // An unknown key gives a null result rather than an empty record.
        QVERIFY(!store->find(QStringLiteral("nothing")));

        // Any change to the content changes the version.
        QByteArray changed = bytes;
        // A single character in one line is changed, and the version must follow it; fromBytes
        // also accepts a null error pointer.
        changed.replace("床前明月光", "床前明月亮");
        QVERIFY(CorpusStore::fromBytes(changed, nullptr)->version() != store->version());
    }

    // The version is the SHA-256 of the served bytes, however they are added:
    // clients compare it with the one they hold, so it must never change for
    // the same corpus.
    void versionsAreTheContentsSha256_data() {
        // Row sizes are chosen around the 64-byte SHA-256 block: none, less than one block, one
        // block plus one byte split three ways, and several megabytes split seven ways so pieces
        // end mid-block.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("pieces");
        QTest::newRow("nothing") << QByteArray() << 1;
        QTest::newRow("short") << QByteArray("abc") << 1;
        QTest::newRow("one block and a bit") << QByteArray(65, 'x') << 3;
        // Every byte is written by the loop below, so the buffer is left uninitialised; the fill
        // is a fixed formula, so the expected hash is the same on each run.
        QByteArray large(5000003, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 7919 % 251);
        QTest::newRow("megabytes in uneven pieces") << large << 7;
    }

    void versionsAreTheContentsSha256() {
        QFETCH(QByteArray, data);
        QFETCH(int, pieces);
        // QCryptographicHash supplies the expected digest, and both the one-shot and the streamed
        // Sha256 must reproduce it.
        const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
        QCOMPARE(Sha256::hash(data), expected);
        Sha256 sha;
        // Piece i runs from size*i/pieces up to size*(i+1)/pieces, so the pieces cover every byte
        // once with no gap or overlap. For 65 bytes in 3 pieces the bounds are 0, 21, 43 and 65,
        // giving lengths 21, 22 and 22.
        for (int i = 0; i < pieces; ++i)
            sha.addData(QByteArrayView(data).sliced(data.size() * i / pieces, data.size() * (i + 1) / pieces -
                                                                                  data.size() * i / pieces));
        QCOMPARE(sha.result(), expected);
        // The version check uses its own fixed JSON and does not depend on the row's data. The
        // version is the first 16 hex characters of the SHA-256 digest, which is the first 8 bytes
        // in hex.
        if (!data.isEmpty()) {
            const QByteArray json = "[{\"id\":\"a\",\"slug\":\"a\"}]";
            QCOMPARE(QByteArray::fromStdString(CorpusStore::fromBytes(json, nullptr)->version()),
                     QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex().left(16));
        }
    }

    // A corpus file too large to read in one part, read back byte for byte,
    // and a look-up over more poems than one range of it holds: the first
    // poem with a slug wins, and a slug wins over an id, wherever they stand.
    void loadsALargeCorpusFileWhole() {
        // Builds 40000 records, each carrying a 400-byte line, so the file goes past 16 MiB.
        // Deliberate clashes: records 7 and 39997 share a slug apart from letter case, and record
        // 5's id equals record 39998's slug.
        QByteArray json = "[";
        constexpr int kPoems = 40000;
        for (int i = 0; i < kPoems; ++i) {
            QByteArray slug = "p" + QByteArray::number(i);
            QByteArray id = "id" + QByteArray::number(i);
            if (i == 7)
                slug = "Twice";
            if (i == kPoems - 3)
                slug = "twice"; // the same link, later in the file
            if (i == 5)
                id = "later-slug"; // an id equal to a later poem's slug
            if (i == kPoems - 2)
                slug = "later-slug";
            // A separator goes before every record except the first, so the array stays valid
            // JSON.
            if (i)
                json += ",\n";
            json += "{\"id\":\"" + id + "\",\"slug\":\"" + slug + "\",\"titleSc\":\"T" +
                    QByteArray::number(i) + "\",\"linesSc\":[\"" + QByteArray(400, 'x') + "\"]}";
        }
        json += "]\n";
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("corpus.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short write would leave a truncated file and make every later comparison meaningless,
        // so the full size must be written.
        QCOMPARE(file.write(json), json.size());
        file.close();
        // 16 << 20 is 16,777,216 bytes; the built JSON must be larger than this.
        QVERIFY2(json.size() > 16 << 20, "the file must be large enough to be read in parts");

        QString error;
        const std::optional<CorpusStore> store = CorpusStore::load(file.fileName(), &error);
        QVERIFY2(store, qPrintable(error));
        QCOMPARE(store->bytes(), json);
        QCOMPARE(store->count(), kPoems);
        QCOMPARE(QByteArray::fromStdString(store->version()),
                 QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex().left(16));
        // Look-up ignores letter case: "TWICE" matches both "Twice" and "twice", and the earlier
        // record, id7, must win.
        QVERIFY(store->find(QStringLiteral("TWICE")) && store->find(QStringLiteral("later-slug")));
        QCOMPARE(store->find(QStringLiteral("TWICE"))->id, QStringLiteral("id7"));
        // "later-slug" is record 5's id and record 39998's slug; the slug match wins even though
        // the id comes first in the file.
        QCOMPARE(store->find(QStringLiteral("later-slug"))->id,
                 QStringLiteral("id") + QString::number(kPoems - 2));
        // With no slug match, "ID6" finds record 6 by its id, again regardless of case.
        QVERIFY(store->find(QStringLiteral("ID6")));
        QCOMPARE(store->find(QStringLiteral("ID6"))->slug, QStringLiteral("p6")); // by id
        // The very last record must be found, so look-up reaches the end of a file this large.
        QCOMPARE(store->find(QStringLiteral("p") + QString::number(kPoems - 1))->id,
                 QStringLiteral("id") + QString::number(kPoems - 1));
        // Record 7's slug was replaced by "Twice", so its default slug "p7" must no longer match
        // anything.
        QVERIFY(!store->find(QStringLiteral("p7")));
    }

    // A path that cannot be opened gives no store, and the error text must name the path.
    void aCorpusThatCannotBeReadIsRefused() {
        QString error;
        QVERIFY(!CorpusStore::load(QStringLiteral("/nonexistent/corpus.json"), &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/corpus.json")));
    }

    // Each row is refused for a different reason: the text is not valid JSON, the top level is not
    // an array, or an element is not an object.
    void rejectsCorporaTheAppCannotRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("object at the top") << QByteArray(R"({"id":"x"})");
        QTest::newRow("element not an object") << QByteArray(R"([{"id":"x"}, 3])");
    }

    void rejectsCorporaTheAppCannotRead() {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(!CorpusStore::fromBytes(bytes, &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    // Loading the shipped notes must report no problems and give at least 20 poems. Slugs must be
    // lower-case ASCII words joined by single hyphens: "jing-ye-si" passes, while "Jing" and
    // "a--b" fail. Each of the seven text fields must be non-blank after trimming, in both zh-CN
    // and en.
    void shippedNotesAreCompleteInChineseAndEnglish() {
        QStringList problems;
        const NotesStore store = NotesStore::loadDir(QStringLiteral(VELMO_SERVICE_DATA), &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY2(store.poemCount() >= 20, qPrintable(QString::number(store.poemCount())));
        for (const QString& slug : store.slugs()) {
            QVERIFY2(QRegularExpression(QStringLiteral("^[a-z]+(-[a-z]+)*$")).match(slug).hasMatch(),
                     qPrintable(slug));
            for (const QString& lang : {QStringLiteral("zh-CN"), QStringLiteral("en")}) {
                const std::optional<PoemNotes> notes = store.find(slug, lang);
                const QString where = slug + u' ' + lang;
                QVERIFY2(notes.has_value(), qPrintable(where));
                for (const QString* text : {&notes->title, &notes->author, &notes->theme, &notes->emotion,
                                            &notes->translation, &notes->appreciation, &notes->notes}) {
                    QVERIFY2(!text->trimmed().isEmpty(), qPrintable(where));
                }
            }
            // The Chinese notes are in Chinese, the English ones are not.
            QVERIFY(store.find(slug, QStringLiteral("zh-CN"))
                        ->translation.contains(QRegularExpression(QStringLiteral("\\p{Han}"))));
            // \p{Han} matches any Han character, so a single Chinese character in an English
            // translation fails the test.
            QVERIFY2(!store.find(slug, QStringLiteral("en"))
                          ->translation.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                     qPrintable(slug));
        }
    }

    // The corpus is parsed with the app's own parser, so notes are checked against what the app
    // itself would load.
    void shippedNotesNameBundledPoems() {
        // Notes are found by slug only: a slug the corpus does not use, or one
        // that now names another poem, would go unnoticed in the app.
        QFile file(QStringLiteral(VELMO_SOURCE_ASSETS_DIR "/data/poems_corpus.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const velmo::CorpusParseResult corpus = velmo::parseCorpus(file.readAll());
        QVERIFY2(corpus.poems.has_value(), qPrintable(corpus.error));
        const NotesStore store = NotesStore::loadDir(QStringLiteral(VELMO_SERVICE_DATA), nullptr);
        for (const QString& slug : store.slugs()) {
            // findPoemByKey returns a negative index when nothing matches.
            const qsizetype index = velmo::findPoemByKey(*corpus.poems, slug);
            QVERIFY2(index >= 0, qPrintable(slug));
            const velmo::Poem& poem = corpus.poems->at(index);
            // Requiring an exact slug match rules out a note slug that only matches some poem's
            // id.
            QCOMPARE(poem.slug, slug);
            const std::optional<PoemNotes> notes = store.find(slug, QStringLiteral("zh-CN"));
            // The zh-CN title and author must equal the corpus's simplified fields for that poem.
            QCOMPARE(notes->title, poem.titleSc);
            QCOMPARE(notes->author, poem.authorSc);
        }
    }

    // Each row pairs bad content with a word that the single problem message must contain.
    // "nothing to show" has a title and notes but no translation; the entries accepted elsewhere
    // in this test all have a translation.
    void rejectsMalformedNotes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("path in slug")
            << QByteArray(R"({"slug":"../x","notes":{"en":{"translation":"t"}}})") << "slug";
        QTest::newRow("unknown language")
            << QByteArray(R"({"slug":"x","notes":{"xx":{"translation":"t"}}})") << "unknown language";
        QTest::newRow("number as text")
            << QByteArray(R"({"slug":"x","notes":{"en":{"translation":"t","title":3}}})") << "title";
        QTest::newRow("nothing to show")
            << QByteArray(R"({"slug":"x","notes":{"en":{"title":"T","notes":"n"}}})") << "neither";
        QTest::newRow("not JSON") << QByteArray("{") << "JSON";
    }

    // A refused file must add no poem and report exactly one problem.
    void rejectsMalformedNotes() {
        QFETCH(QByteArray, content);
        QFETCH(QString, complaint);
        NotesStore store;
        QStringList problems;
        QVERIFY(!store.addFile(content, QStringLiteral("case.json"), &problems));
        QCOMPARE(store.poemCount(), 0);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(complaint), qPrintable(problems.first()));
    }

    // The slug "Demo" is found as "demo" and the language "EN" as "en", so both are matched
    // without regard to case. An array translation is joined with newlines.
    void notesAnswerWithAllEightKeys() {
        NotesStore store;
        QVERIFY(store.addFile(R"({"slug":"Demo","notes":{"en":{"title":"T","translation":["a","b"]}}})",
                              QStringLiteral("demo.json"), nullptr));
        const std::optional<PoemNotes> notes = store.find(QStringLiteral("demo"), QStringLiteral("EN"));
        QVERIFY(notes.has_value());
        const QJsonObject json = notes->toJson();
        QStringList keys = json.keys();
        keys.sort();
        // All eight keys must be present even though only the title and translation were given, so
        // clients can rely on every field existing.
        QCOMPARE(keys, (QStringList{QStringLiteral("appreciation"), QStringLiteral("author"),
                                    QStringLiteral("emotion"), QStringLiteral("hasExternal"),
                                    QStringLiteral("notes"), QStringLiteral("theme"), QStringLiteral("title"),
                                    QStringLiteral("translation")}));
        QCOMPARE(json.value(QStringLiteral("translation")).toString(), QStringLiteral("a\nb"));
        QVERIFY(json.value(QStringLiteral("hasExternal")).isBool());
        // Unlike textForCode, notes do not fall back to English: a language with no notes gives no
        // result.
        QVERIFY(!store.find(QStringLiteral("demo"), QStringLiteral("fr")).has_value());
    }

    // The ampersand is escaped before anything else, so an existing entity is escaped again rather
    // than kept: "&lt;" becomes "&amp;lt;". Both kinds of quote are escaped, and non-ASCII text
    // passes through unchanged.
    void escapesMarkup_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("tags") << "<script>x</script>"
                              << "&lt;script&gt;x&lt;/script&gt;";
        QTest::newRow("ampersand first") << "&lt;"
                                         << "&amp;lt;";
        QTest::newRow("quotes") << R"("a" 'b')"
                                << "&quot;a&quot; &#39;b&#39;";
        QTest::newRow("chinese untouched") << "床前明月光"
                                           << "床前明月光";
    }

    void escapesMarkup() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(htmlEscape(text), escaped);
    }

    // Space becomes '+', while a literal '+' must become %2B so it is not read back as a space.
    // The characters -_.!~*'() are kept as they are. Each UTF-8 byte becomes %XX with upper-case
    // hex, so the two characters here give six escapes.
    void encodesQueriesLikeTheApp_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space and plus") << "a b+c"
                                        << "a+b%2Bc";
        QTest::newRow("unreserved kept") << "-_.!~*'()"
                                         << "-_.!~*'()";
        QTest::newRow("utf-8, upper-case hex") << "静，"
                                               << "%E9%9D%99%EF%BC%8C";
        QTest::newRow("ampersand and equals") << "a&b=c"
                                              << "a%26b%3Dc";
    }

    void encodesQueriesLikeTheApp() {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(formEncode(value), encoded);
    }

    // Slugs are matched regardless of case and map to a code with its canonical casing. The speech
    // language stays Chinese for pages that are not Chinese, since the poem itself is read aloud.
    // Only the tw and hk pages are traditional, and only Arabic here is right-to-left.
    void mapsLocaleSlugsToPages_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("speechLang");
        QTest::addColumn<bool>("traditional");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("simplified") << "zh-cn"
                                    << "zh-CN"
                                    << "zh-CN" << false << false;
        QTest::newRow("taiwan") << "zh-tw"
                                << "zh-TW"
                                << "zh-TW" << true << false;
        QTest::newRow("hong kong, any case") << "ZH-HK"
                                             << "zh-HK"
                                             << "zh-HK" << true << false;
        QTest::newRow("english reads chinese") << "en"
                                               << "en"
                                               << "zh-CN" << false << false;
        QTest::newRow("arabic") << "ar"
                                << "ar"
                                << "zh-CN" << false << true;
    }

    void mapsLocaleSlugsToPages() {
        QFETCH(QString, slug);
        QFETCH(QString, code);
        QFETCH(QString, speechLang);
        QFETCH(bool, traditional);
        QFETCH(bool, rtl);
        const std::optional<PageLocale> locale = pageLocaleForSlug(slug);
        QVERIFY(locale.has_value());
        QCOMPARE(locale->code, code);
        QCOMPARE(locale->speechLang, speechLang);
        QCOMPARE(locale->traditional, traditional);
        QCOMPARE(locale->rtl, rtl);
    }

    // The poem has the same line in both scripts, so the line check holds on simplified and
    // traditional pages alike.
    void everyLocaleHasAPage() {
        const velmo::Poem poem = poemFrom(
            R"({"slug":"p","titleSc":"题","authorSc":"者","linesSc":["一行。"],"linesTw":["一行。"]})");
        // The list must hold exactly 34 codes, and each one, lower-cased, must map to a page
        // locale.
        QCOMPARE(knownLocaleCodes().size(), 34);
        for (const QString& code : knownLocaleCodes()) {
            const std::optional<PageLocale> locale = pageLocaleForSlug(code.toLower());
            QVERIFY2(locale.has_value(), qPrintable(code));
            const QString html = QString::fromUtf8(renderPoemPage(poem, *locale, nullptr));
            QVERIFY2(html.contains(QStringLiteral("<p>一行。</p>")), qPrintable(html));
            // The lang attribute must carry the escaped htmlLang of that locale.
            QVERIFY(html.contains(QStringLiteral("lang=\"") + htmlEscape(locale->htmlLang) + u'"'));
        }
        QVERIFY(!pageLocaleForSlug(QStringLiteral("xx")).has_value());
        // Only hyphenated slugs are known, so the underscore form is refused.
        QVERIFY(!pageLocaleForSlug(QStringLiteral("zh_cn")).has_value());
    }

    // The notes' translation and title replace the corpus ones. The byline joins a dynasty name,
    // the author from the notes and the author from the corpus with middle dots.
    void pagesPreferNotesAndReadWhatTheAppReads() {
        const velmo::Poem poem =
            poemFrom(R"({"slug":"p","titleSc":"静夜思","authorSc":"李白","dynastySc":"唐五代",
            "linesSc":["床前明月光，疑是地上霜。"],"translations":{"en":"corpus translation"}})");
        NotesStore notes;
        QVERIFY(notes.addFile(R"({"slug":"p","notes":{"en":{"title":"Quiet Night Thoughts","author":"Li Bai",
            "translation":"notes translation"}}})",
                              QStringLiteral("p.json"), nullptr));
        const QString html =
            QString::fromUtf8(renderPoemPage(poem, *pageLocaleForSlug(QStringLiteral("en")), &notes));
        QVERIFY(html.contains(QStringLiteral("notes translation")));
        QVERIFY(!html.contains(QStringLiteral("corpus translation")));
        QVERIFY(html.contains(QStringLiteral("Quiet Night Thoughts")));
        QVERIFY(html.contains(QStringLiteral("Tang · Li Bai · 李白")));
        // The reading is the app's spoken text: title，author。lines.
        QVERIFY(html.contains(QStringLiteral("src=\"/api/tts?lang=zh-CN&amp;text=") +
                              formEncode(QStringLiteral("静夜思，李白。床前明月光，疑是地上霜。")) + u'"'));
    }

    // Each row names a page and the exact translation or word-notes section it must contain,
    // including that section's lang and dir attributes.
    void pageSectionsSayWhichLanguageTheyAreIn_data() {
        QTest::addColumn<QString>("localeSlug");
        QTest::addColumn<QString>("expected");
        // Chinese pages take the Chinese notes before the English corpus text.
        QTest::newRow("traditional page, simplified notes")
            << "zh-tw"
            << "<section class=\"translation\" lang=\"zh-Hans\" dir=\"ltr\">\n<h2>白话译文</h2>\n<p>白话</p>";
        QTest::newRow("own language first") << "en"
                                            << "<section class=\"translation\" lang=\"en\" "
                                               "dir=\"ltr\">\n<h2>Translation</h2>\n<p>English</p>";
        QTest::newRow("other pages fall back to english")
            << "ar"
            << "<section class=\"translation\" lang=\"en\" "
               "dir=\"ltr\">\n<h2>Translation</h2>\n<p>English</p>";
        // The word-notes section comes only from the notes, so it appears on the fr page in
        // Chinese, labelled zh-Hans.
        QTest::newRow("word notes only from notes")
            << "fr"
            << "<section class=\"notes\" lang=\"zh-Hans\" dir=\"ltr\">\n<h2>字词注释</h2>\n<p>床：卧榻</p>";
    }

    void pageSectionsSayWhichLanguageTheyAreIn() {
        QFETCH(QString, localeSlug);
        QFETCH(QString, expected);
        const velmo::Poem poem = poemFrom(R"({"slug":"p","titleSc":"静夜思","linesSc":["床前明月光。"],
            "linesTw":["床前明月光。"],"translations":{"en":"English"}})");
        NotesStore notes;
        QVERIFY(notes.addFile(R"({"slug":"p","notes":{"zh-CN":{"translation":"白话","notes":"床：卧榻"}}})",
                              QStringLiteral("p.json"), nullptr));
        const QString html = QString::fromUtf8(renderPoemPage(poem, *pageLocaleForSlug(localeSlug), &notes));
        // On failure only the text after </style> is printed, so the message leaves out the
        // stylesheet.
        QVERIFY2(html.contains(expected), qPrintable(html.section(QStringLiteral("</style>"), 1)));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(ServiceDataTest)
#include "service_data_test.moc"
