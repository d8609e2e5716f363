// Translations, appreciations and service notes of the reading set (唐诗三百首, the
// widget pool and the featured poems), checked in the built assets: a poem that has
// written texts has all four of them, in its own words, and its notes agree with the
// corpus. Poems not written yet are counted, not failed.
#include "velmo_build_config.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString assetPath(const QString& rel) {
    const QByteArray dir = qgetenv("VELMO_ASSETS_DIR");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray(VELMO_SOURCE_ASSETS_DIR) : dir) + u'/' + rel;
}

QJsonDocument readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError)
        qFatal("%s: %s", qPrintable(path), qPrintable(err.errorString()));
    return doc;
}

// Letters only: punctuation, spaces and line breaks do not make a text different.
QString letters(const QString& text) {
    static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}\\p{N}]"));
    return QString(text).remove(nonLetters);
}

// A text in the notes may be one string or an array of strings, joined with line feeds.
bool readText(const QJsonValue& v, QString* out) {
    if (v.isString()) {
        *out = v.toString();
        return true;
    }
    if (!v.isArray())
        return false;
    QStringList parts;
    for (const QJsonValue& part : v.toArray()) {
        if (!part.isString())
            return false;
        parts << part.toString();
    }
    *out = parts.join(u'\n');
    return true;
}

const QStringList kTextKeys = {"title", "author", "theme", "emotion", "translation", "appreciation", "notes"};
const QStringList kLangs = {"zh-CN", "en"};

} // namespace

class PoemTextsTest : public QObject {
    Q_OBJECT

    QJsonArray m_records;
    QHash<QString, QJsonObject> m_bySlug;
    QStringList m_set; // the reading set, in corpus order of its parts

private Q_SLOTS:
    void initTestCase() {
        m_records = readJson(assetPath("data/poems_corpus.json")).array();
        for (const QJsonValue& v : m_records)
            m_bySlug.insert(v.toObject().value("slug").toString(), v.toObject());

        // The featured poems are listed first in the corpus, in the order of their list.
        const QJsonArray featured = readJson(QStringLiteral(VELMO_FEATURED_JSON)).array();
        QVERIFY(!featured.isEmpty() && featured.size() <= m_records.size());
        for (int i = 0; i < featured.size(); ++i) {
            const QJsonObject rec = m_records.at(i).toObject();
            QCOMPARE(rec.value("titleSc").toString(), featured.at(i).toObject().value("title").toString());
            m_set << rec.value("slug").toString();
        }
        for (const QJsonValue& w : readJson(assetPath("widget/widget_poems.json")).array())
            m_set << w.toObject().value("slug").toString();
        for (const QJsonValue& v : m_records)
            if (v.toObject().value("source").toString() == QStringLiteral("唐诗三百首"))
                m_set << v.toObject().value("slug").toString();
        m_set.removeDuplicates();
    }

    // Every poem of the set that has texts has both translations and both appreciations;
    // the Chinese translation is a translation, with one line per line of the poem.
    void writtenPoemsHaveAllFourTexts() {
        int written = 0;
        QStringList missing;
        for (const QString& slug : std::as_const(m_set)) {
            QVERIFY2(m_bySlug.contains(slug), qPrintable(slug));
            const QJsonObject rec = m_bySlug.value(slug);
            const QJsonObject tr = rec.value("translations").toObject();
            const QJsonObject ap = rec.value("appreciation").toObject();
            if (!QFile::exists(assetPath("service/notes/" + slug + ".json"))) {
                missing << slug;
                continue;
            }
            ++written;
            for (const QString& lang : kLangs) {
                const QString where = slug + u' ' + lang;
                QVERIFY2(!tr.value(lang).toString().trimmed().isEmpty(), qPrintable(where + " translation"));
                QVERIFY2(!ap.value(lang).toString().trimmed().isEmpty(), qPrintable(where + " appreciation"));
            }
            const QStringList poemLines = [&] {
                QStringList out;
                for (const QJsonValue& l : rec.value("linesSc").toArray())
                    out << l.toString();
                return out;
            }();
            const QString zh = tr.value("zh-CN").toString();
            QVERIFY2(letters(zh) != letters(poemLines.join(QString())),
                     qPrintable(slug + " zh-CN is the poem"));
            QCOMPARE(zh.split(u'\n').size(), poemLines.size());
            QCOMPARE(tr.value("en").toString().split(u'\n').size(), poemLines.size());
            QVERIFY2(!tr.value("en").toString().contains(QRegularExpression("\\p{Han}")), qPrintable(slug));
        }
        qInfo("reading set: %d poems, %d with texts, %d still missing", int(m_set.size()), written,
              int(missing.size()));
    }

    // No poem carries another poem's translation, appreciation or a paragraph of it.
    void noTextIsCopiedFromAnotherPoem() {
        QHash<QString, QString> seen; // letters of a text or paragraph -> slug that has it
        for (const QJsonValue& v : std::as_const(m_records)) {
            const QJsonObject rec = v.toObject();
            const QString slug = rec.value("slug").toString();
            for (const char* field : {"translations", "appreciation"}) {
                const QJsonObject texts = rec.value(QLatin1String(field)).toObject();
                for (auto it = texts.begin(); it != texts.end(); ++it) {
                    QStringList pieces{it.value().toString()};
                    if (QLatin1String(field) == QLatin1String("appreciation"))
                        pieces << it.value().toString().split(u'\n');
                    for (const QString& piece : std::as_const(pieces)) {
                        const QString key = letters(piece);
                        if (key.size() < 12)
                            continue;
                        const QString other = seen.value(key);
                        QVERIFY2(
                            other.isEmpty() || other == slug,
                            qPrintable(QString("%1 %2 %3 repeats %4").arg(slug, field, it.key(), other)));
                        seen.insert(key, slug);
                    }
                }
            }
        }
    }

    // The notes files follow the service's format and agree with the corpus and its records.
    void notesMatchTheCorpus() {
        const QDir dir(assetPath("service/notes"));
        const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        static const QRegularExpression slugPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
        for (const QString& name : files) {
            const QJsonObject doc = readJson(dir.filePath(name)).object();
            const QString slug = doc.value("slug").toString();
            QVERIFY2(slugPattern.match(slug).hasMatch(), qPrintable(name));
            QCOMPARE(slug + ".json", name);
            QVERIFY2(m_bySlug.contains(slug), qPrintable(slug + " is not in the corpus"));
            const QJsonObject rec = m_bySlug.value(slug);
            const QJsonObject notes = doc.value("notes").toObject();
            for (const QString& lang : kLangs) {
                const QString where = slug + u' ' + lang;
                QVERIFY2(notes.value(lang).isObject(), qPrintable(where));
                const QJsonObject entry = notes.value(lang).toObject();
                for (auto it = entry.begin(); it != entry.end(); ++it)
                    QVERIFY2(kTextKeys.contains(it.key()) || it.key() == QStringLiteral("hasExternal"),
                             qPrintable(where + " unknown key " + it.key()));
                QHash<QString, QString> text;
                for (const QString& key : kTextKeys) {
                    QString value;
                    QVERIFY2(readText(entry.value(key), &value), qPrintable(where + u' ' + key));
                    QVERIFY2(!value.trimmed().isEmpty(), qPrintable(where + " empty " + key));
                    text.insert(key, value);
                }
                // The app keeps one translation: the notes say what the record says.
                QCOMPARE(text.value("translation"),
                         rec.value("translations").toObject().value(lang).toString());
                QCOMPARE(text.value("appreciation"),
                         rec.value("appreciation").toObject().value(lang).toString());
                if (lang == QStringLiteral("zh-CN")) {
                    QCOMPARE(text.value("title"), rec.value("titleSc").toString());
                    QCOMPARE(text.value("author"), rec.value("authorSc").toString());
                    QCOMPARE(text.value("theme"), rec.value("theme").toString());
                    QCOMPARE(text.value("emotion"), rec.value("emotion").toString());
                } else {
                    for (const QString& key : kTextKeys)
                        QVERIFY2(!text.value(key).contains(QRegularExpression("^\\p{Han}")) || key == "notes",
                                 qPrintable(where + u' ' + key));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(PoemTextsTest)
#include "tst_poem_texts.moc"
