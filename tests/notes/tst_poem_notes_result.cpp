/*
 * Checks PoemNotesResult's JSON reading and writing, and PoemNotesService's section titles for
 * each language. The rows expect fromJson to turn present scalar and array values into text, leave
 * missing or null keys empty, and take hasExternal from the JSON boolean true only. toJsonText
 * writes the eight keys in a fixed order, and reading that text back gives an equal result. The
 * title lookups match a language code exactly, case included, and give one default pair for
 * unknown, upper-cased or empty codes.
 */
#include "app/core/models/poem_notes_result.h"
#include "app/core/services/poem_notes_service.h"

#include <QJsonDocument>
#include <QtTest>

using namespace velmo;

class TstPoemNotesResult : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEveryKey_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("hasExternal");
        QTest::newRow("strings") << QByteArray(
                                        R"({"title": "静夜思", "translation": "T", "hasExternal": true})")
                                 << "静夜思"
                                 << "T" << true;
        QTest::newRow("absent and null") << QByteArray(R"({"title": null})") << ""
                                         << "" << false;
        // 42 becomes "42" and false becomes "false", but hasExternal 1 stays false.
        QTest::newRow("numbers and booleans as text")
            << QByteArray(R"({"title": 42, "translation": false, "hasExternal": 1})") << "42"
            << "false" << false;
        QTest::newRow("fraction as text") << QByteArray(R"({"title": 1.5, "hasExternal": "true"})") << "1.5"
                                          << "" << false;
        // An array comes back as compact JSON text with no spaces.
        QTest::newRow("array as JSON text") << QByteArray(R"({"title": ["a", 1]})") << R"(["a",1])"
                                            << "" << false;
    }
    void readsEveryKey() {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, translation);
        QFETCH(bool, hasExternal);
        const PoemNotesResult r = PoemNotesResult::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.title, title);
        QCOMPARE(r.translation, translation);
        QCOMPARE(r.hasExternal, hasExternal);
        // No row supplies author or notes, so both must stay empty.
        QCOMPARE(r.author, QString());
        QCOMPARE(r.notes, QString());
    }

    void writesKeysInOrder() {
        PoemNotesResult r;
        r.title = "静夜思";
        r.author = "李白";
        r.theme = "t";
        r.emotion = "e";
        r.translation = "Moon \"light\"";
        r.appreciation = "a";
        r.notes = "n\n1";
        r.hasExternal = true;
        // The expected bytes fix the key order title, author, theme, emotion, translation,
        // appreciation, notes, hasExternal, in compact form with quotes and the newline escaped.
        const QByteArray expected =
            "{\"title\":\"静夜思\",\"author\":\"李白\",\"theme\":\"t\",\"emotion\":\"e\","
            "\"translation\":\"Moon \\\"light\\\"\",\"appreciation\":\"a\","
            "\"notes\":\"n\\n1\",\"hasExternal\":true}";
        QCOMPARE(r.toJsonText(), expected);
        // The round trip relies on PoemNotesResult's equality comparing every field.
        QCOMPARE(PoemNotesResult::fromJson(QJsonDocument::fromJson(r.toJsonText()).object()), r);
    }

    void sectionTitles_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("appreciation");
        QTest::newRow("zh-CN") << "zh-CN"
                               << "字词注释"
                               << "深度赏析";
        QTest::newRow("zh-TW") << "zh-TW"
                               << "字詞注釋"
                               << "深度賞析";
        QTest::newRow("zh-HK") << "zh-HK"
                               << "字詞註釋"
                               << "深度賞析";
        QTest::newRow("ja") << "ja"
                            << "語釈・注釈"
                            << "鑑賞・解説";
        QTest::newRow("fa") << "fa"
                            << "یادداشتها"
                            << "نقد و تحلیل ادبی";
        QTest::newRow("cs, last row") << "cs"
                                      << "Poznámky a slovníček"
                                      << "Literární rozbor";
        QTest::newRow("unknown") << "xx"
                                 << "Annotations & Notes"
                                 << "Literary Appreciation";
        // "ZH-CN" falls back to the default, so lookup is case-sensitive.
        QTest::newRow("case matters") << "ZH-CN"
                                      << "Annotations & Notes"
                                      << "Literary Appreciation";
        QTest::newRow("empty") << ""
                               << "Annotations & Notes"
                               << "Literary Appreciation";
    }
    void sectionTitles() {
        QFETCH(QString, code);
        QFETCH(QString, notes);
        QFETCH(QString, appreciation);
        QCOMPARE(PoemNotesService::notesTitleFor(code), notes);
        QCOMPARE(PoemNotesService::appreciationTitleFor(code), appreciation);
    }

    // zh-TW and zh-HK share an appreciation title, but their notes titles differ, so their joined
    // keys still differ.
    void everyCatalogueLanguageHasItsOwnTitles() {
        // The interface languages besides English each have their own row.
        const QStringList codes{"zh-CN", "zh-TW", "zh-HK", "de", "fr", "es", "ar", "ms", "my", "vi", "id",
                                "ja",    "ko",    "ru",    "pt", "it", "nl", "pl", "tr", "th", "hi", "bn",
                                "ur",    "fa",    "sv",    "da", "fi", "no", "el", "uk", "he", "tl", "cs"};
        QSet<QString> seen;
        for (const QString& code : codes) {
            // Every listed code must have a notes title other than the one for "en".
            QVERIFY2(PoemNotesService::notesTitleFor(code) != PoemNotesService::notesTitleFor("en"),
                     qPrintable(code));
            seen.insert(PoemNotesService::notesTitleFor(code) + "|" +
                        PoemNotesService::appreciationTitleFor(code));
        }
        // 33 codes and 33 distinct notes|appreciation pairs, so no two languages share both
        // titles.
        QCOMPARE(seen.size(), codes.size());
    }
};

QTEST_GUILESS_MAIN(TstPoemNotesResult)
#include "tst_poem_notes_result.moc"
