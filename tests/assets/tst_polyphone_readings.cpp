// Readings in context over the built assets: every polyphone of the test set
// (tests/fixtures/readings/polyphone_cases.tsv, well-known lines as standard
// editions read them) must show its reading in the Simplified and Hong Kong
// grids, and its bopomofo must follow the pinyin in the Taiwan grid.
#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/models/readings_in_context.h"
#include "app/core/utils/text_utils.h"
#include "velmo_build_config.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace velmo;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

QString assetPath(const QString& rel) {
    const QByteArray dir = qgetenv("VELMO_ASSETS_DIR");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray(VELMO_SOURCE_ASSETS_DIR) : dir) + u'/' + rel;
}

QString casesPath() {
    const QByteArray dir = qgetenv("VELMO_TEST_FIXTURES");
    return QString::fromLocal8Bit(dir) + QStringLiteral("/readings/polyphone_cases.tsv");
}

LocaleItem localeFor(const QString& code, const QString& phonetic) {
    LocaleItem l;
    l.code = code;
    l.script = code == "zh-CN" ? "sc" : "tc";
    l.defaultPhonetic = phonetic;
    return l;
}

struct Where {
    int poem = -1;
    int line = -1;
    int index = -1;
};

// One Simplified line without its marks, and where each kept character stands in the line.
struct BareLine {
    int poem = 0;
    int line = 0;
    QString text;
    QList<int> at;
};

QList<BareLine> bareLines(const QList<Poem>& poems) {
    static const QRegularExpression marks(QStringLiteral("[，。！？、；：]"));
    QList<BareLine> out;
    for (int p = 0; p < poems.size(); ++p)
        for (int l = 0; l < poems[p].linesSc.size(); ++l) {
            BareLine b{p, l, {}, {}};
            const QStringList chars = graphemes(poems[p].linesSc[l]);
            for (int i = 0; i < chars.size(); ++i)
                if (!marks.match(chars[i]).hasMatch()) {
                    b.text += chars[i];
                    b.at.append(i);
                }
            out.append(std::move(b));
        }
    return out;
}

// The line whose text without marks holds the run; a poem whose title holds the
// given title wins over the others.
Where locate(const QList<Poem>& poems, const QList<BareLine>& lines, const QString& title, const QString& run,
             const QString& ch) {
    Where best;
    bool bestByTitle = false;
    for (const BareLine& b : lines) {
        const qsizetype found = b.text.indexOf(run);
        if (found < 0)
            continue;
        const bool byTitle = poems[b.poem].titleSc.contains(title);
        if (best.poem < 0 || (byTitle && !bestByTitle)) {
            const qsizetype start = graphemes(b.text.left(found)).size();
            const qsizetype offset = graphemes(run.left(run.indexOf(ch))).size();
            best = {b.poem, b.line, b.at[start + offset]};
            bestByTitle = byTitle;
        }
    }
    return best;
}

} // namespace

class TestPolyphoneReadings : public QObject {
    Q_OBJECT

private:
    QList<Poem> m_poems;
    QList<BareLine> m_lines;
    CharLexicon m_lexicon;

private Q_SLOTS:
    void initTestCase() {
        auto corpus = parseCorpus(readFile(assetPath("data/poems_corpus.json")));
        QVERIFY2(corpus.poems, qPrintable(corpus.error));
        m_poems = *corpus.poems;
        m_lines = bareLines(m_poems);
        auto lexicon = parseLexicon(readFile(assetPath("data/char_lexicon.json")));
        QVERIFY2(lexicon.lexicon, qPrintable(lexicon.error));
        m_lexicon = *lexicon.lexicon;
    }

    void polyphoneReadInContext_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("jyutping");
        const QStringList rows = QString::fromUtf8(readFile(casesPath())).split(u'\n');
        for (const QString& row : rows) {
            if (row.trimmed().isEmpty() || row.startsWith(u'#'))
                continue;
            const QStringList c = row.split(u'\t');
            QCOMPARE(c.size(), 5);
            QTest::addRow("%s %s %s", qPrintable(c[0]), qPrintable(c[1]), qPrintable(c[2]))
                << c[0] << c[1] << c[2] << c[3].normalized(QString::NormalizationForm_C) << c[4];
        }
    }
    void polyphoneReadInContext() {
        QFETCH(QString, title);
        QFETCH(QString, run);
        QFETCH(QString, character);
        QFETCH(QString, pinyin);
        QFETCH(QString, jyutping);
        const Where w = locate(m_poems, m_lines, title, run, character);
        QVERIFY2(w.poem >= 0, "the line is not in the corpus");
        const Poem& poem = m_poems[w.poem];
        const LocaleItem sc = localeFor("zh-CN", "pinyin");
        const LocaleItem hk = localeFor("zh-HK", "jyutping");
        const LocaleItem tw = localeFor("zh-TW", "bopomofo");
        QCOMPARE(annotationInPoem(poem, m_lexicon, sc, w.line, w.index).character, character);
        QCOMPARE(phoneticInPoem(poem, m_lexicon, sc, w.line, w.index), pinyin);
        QCOMPARE(phoneticInPoem(poem, m_lexicon, hk, w.line, w.index), jyutping);
        // The Taiwan grid shows the bopomofo the lexicon pairs with that pinyin.
        const CharAnnotation twCell = annotationInPoem(poem, m_lexicon, tw, w.line, w.index);
        const CharReadings all = m_lexicon.readingsOf(twCell.character);
        const qsizetype i = all.pinyin.indexOf(pinyin);
        QVERIFY2(i >= 0, "the lexicon lacks the reading");
        QCOMPARE(twCell.pinyin, pinyin);
        QCOMPARE(twCell.bopomofo, all.bopomofo[i]);
    }
};

QTEST_GUILESS_MAIN(TestPolyphoneReadings)
#include "tst_polyphone_readings.moc"
