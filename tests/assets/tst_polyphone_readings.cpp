// Readings in context over the built assets: every polyphone of the test sets
// (tests/fixtures/readings/*.tsv: well-known lines and whole poems as standard
// editions read them) must show its reading in the Simplified and Hong Kong
// grids, and its bopomofo must follow the pinyin in the Taiwan grid. Where
// editions disagree a case lists the readings it accepts ("xiá|xié"). The
// lexicon's other readings and the stored readings must be whole, toned syllables.
#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/models/readings_in_context.h"
#include "app/core/utils/text_utils.h"
#include "velmo_build_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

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

QStringList casePaths() {
    const QDir dir(QString::fromLocal8Bit(qgetenv("VELMO_TEST_FIXTURES")) + QStringLiteral("/readings"));
    QStringList out;
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        out.append(dir.filePath(name));
    return out;
}

// A pinyin syllable with its tone mark.
bool tonedPinyin(const QString& syllable) {
    static const QRegularExpression toned(QStringLiteral("^[a-zü]*[āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜńňǹḿ][a-zü]*$"));
    return toned.match(syllable.normalized(QString::NormalizationForm_C)).hasMatch();
}

// Particles whose reading in verse is the neutral tone (了 le of Song ci and Yuan songs).
bool neutralParticle(const QString& character) {
    static const QString particles = QStringLiteral("了么麼的着著吗嗎吧呢啊呀哇啦嘛们們得地个個");
    return particles.contains(character);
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
        const QStringList paths = casePaths();
        QVERIFY2(!paths.isEmpty(), "no test sets");
        for (const QString& path : paths) {
            const QString set = QFileInfo(path).completeBaseName();
            const QStringList rows = QString::fromUtf8(readFile(path)).split(u'\n');
            for (const QString& row : rows) {
                if (row.trimmed().isEmpty() || row.startsWith(u'#'))
                    continue;
                // title, run, character, pinyin, jyutping and, in the later sets, the basis
                const QStringList c = row.split(u'\t');
                QVERIFY2(c.size() == 5 || c.size() == 6, qPrintable(set + u' ' + row));
                QTest::addRow("%s: %s %s %s", qPrintable(set), qPrintable(c[0]), qPrintable(c[1]),
                              qPrintable(c[2]))
                    << c[0] << c[1] << c[2] << c[3].normalized(QString::NormalizationForm_C) << c[4];
            }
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
        const QStringList pinyins = pinyin.split(u'|');
        const QString shownPinyin = phoneticInPoem(poem, m_lexicon, sc, w.line, w.index);
        QVERIFY2(pinyins.contains(shownPinyin), qPrintable(shownPinyin + QStringLiteral(", want ") + pinyin));
        const QString shownJyutping = phoneticInPoem(poem, m_lexicon, hk, w.line, w.index);
        QVERIFY2(jyutping.split(u'|').contains(shownJyutping),
                 qPrintable(shownJyutping + QStringLiteral(", want ") + jyutping));
        // The Taiwan grid shows the bopomofo the lexicon pairs with that pinyin.
        const CharAnnotation twCell = annotationInPoem(poem, m_lexicon, tw, w.line, w.index);
        const CharReadings all = m_lexicon.readingsOf(twCell.character);
        const qsizetype i = all.pinyin.indexOf(shownPinyin);
        QVERIFY2(i >= 0, "the lexicon lacks the reading");
        QCOMPARE(twCell.pinyin, shownPinyin);
        QCOMPARE(twCell.bopomofo, all.bopomofo[i]);
    }

    // Libraries and dictionaries give neutral tones of modern compounds (上 shang of 晚上),
    // erhua "r" and the tone sandhi forms of 一 and 不; none of them is a reading a reader
    // of verse should be offered.
    void otherReadingsAreWholeTonedSyllables() {
        const QJsonObject lex =
            QJsonDocument::fromJson(readFile(assetPath("data/char_lexicon.json"))).object();
        QStringList bad;
        for (auto it = lex.begin(); it != lex.end(); ++it) {
            const QJsonArray e = it.value().toArray();
            if (e.size() < 9)
                continue;
            for (const QString& p : e[6].toString().split(u' ', Qt::SkipEmptyParts))
                if (!tonedPinyin(p))
                    bad.append(it.key() + u' ' + p);
            const QStringList others = e[6].toString().split(u' ', Qt::SkipEmptyParts);
            if ((it.key() == u"一" &&
                 (others.contains(QStringLiteral("yí")) || others.contains(QStringLiteral("yì")))) ||
                (it.key() == u"不" && others.contains(QStringLiteral("bú"))))
                bad.append(it.key() + QStringLiteral(" sandhi ") + e[6].toString());
            static const QRegularExpression jyut(QStringLiteral("^[a-z]+[1-6]$"));
            for (const QString& j : e[8].toString().split(u' ', Qt::SkipEmptyParts))
                if (!jyut.match(j).hasMatch())
                    bad.append(it.key() + u' ' + j);
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 20).join(QStringLiteral(", "))));
    }

    void storedReadingsKeepTheirTones() {
        // Unihan knows some characters only toneless (蓿 of 苜蓿): nothing to restore there.
        const auto hasToned = [this](const QString& ch) {
            const QStringList all = m_lexicon.readingsOf(ch).pinyin;
            return std::any_of(all.begin(), all.end(), tonedPinyin);
        };
        QStringList bad;
        for (const Poem& poem : std::as_const(m_poems))
            for (int l = 0; l < poem.linesSc.size(); ++l) {
                const QStringList chars = graphemes(poem.linesSc[l]);
                for (int i = 0; i < chars.size(); ++i) {
                    const QString p = phoneticInPoem(poem, m_lexicon, localeFor("zh-CN", "pinyin"), l, i);
                    if (!p.isEmpty() && !tonedPinyin(p) && !neutralParticle(chars[i]) && hasToned(chars[i]))
                        bad.append(poem.id + u' ' + chars[i] + u' ' + p);
                }
            }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 20).join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestPolyphoneReadings)
#include "tst_polyphone_readings.moc"
