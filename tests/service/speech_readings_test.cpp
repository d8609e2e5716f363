// What the service says for Chinese text: the readings in context of the
// corpus it serves, else the lexicon's defaults, and the pages that show them.

#include "asset_paths.h"
#include "corpus_store.h"
#include "html_page.h"
#include "speech_cache.h"
#include "speech_readings.h"
#include "voices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <memory>

using namespace velmo::service;

namespace {

const QString kPinyin = QStringLiteral("cmn-latn-pinyin");
const QString kJyutping = QStringLiteral("yue-Latn-jyutping");

// The reading spoken for the n-th timed word equal to `character` (0 = first).
QString spokenReading(const SpeechPlan& plan, const QString& character, int n = 0) {
    // plan.words and plan.readings run in parallel. n counts down only on matches, so n = 1
    // returns the second occurrence. The placeholder makes a failing comparison show that the
    // character was never timed.
    for (qsizetype i = 0; i < plan.words.size(); ++i) {
        if (plan.words[i] == character && n-- == 0)
            return plan.readings[i];
    }
    return QStringLiteral("<not timed>");
}

// Compact JSON of the poem array, the form CorpusStore::fromBytes parses.
QByteArray corpusOf(const QJsonArray& poems) {
    return QJsonDocument(poems).toJson(QJsonDocument::Compact);
}

// Sets only id, titleSc, authorSc, linesSc and readings.p, with the readings string passed through
// as given, so parsing must accept a poem with just these fields.
QJsonObject poem(const char* id, const QStringList& lines, const char* pinyin) {
    return QJsonObject{
        {QStringLiteral("id"), QString::fromLatin1(id)},
        {QStringLiteral("titleSc"), QStringLiteral("题")},
        {QStringLiteral("authorSc"), QStringLiteral("佚名")},
        {QStringLiteral("linesSc"), QJsonArray::fromStringList(lines)},
        {QStringLiteral("readings"), QJsonObject{{QStringLiteral("p"), QString::fromUtf8(pinyin)}}}};
}

} // namespace

// Shared fixtures are loaded once in initTestCase. The tests cover numbering of marked pinyin,
// choosing a polyphone's reading from the corpus poem a text comes from, the spoken romanised text
// and its timing labels, cache keys, background indexing, and pages with ruby readings.
class SpeechReadingsTest : public QObject {
    Q_OBJECT

    // The bundled corpus and lexicon, as the service serves them.
    std::optional<CorpusStore> _corpus;
    // Built from a pointer to the corpus held in _corpus; declared after it, it is destroyed
    // before it.
    std::unique_ptr<SpeechReadings> _readings;

    // Goes through voiceForLang so rows can name language codes as a request does.
    SpeechPlan plan(const QString& lang, const QString& text) const {
        return planSpeech(_readings.get(), voiceForLang(lang), text);
    }

private Q_SLOTS:
    // indexedRuns above zero shows the corpus readings were indexed, not only the lexicon read.
    void initTestCase() {
        QString error;
        _corpus = CorpusStore::load(resolveAssetPath(QStringLiteral("data/poems_corpus.json")), &error);
        QVERIFY2(_corpus, qPrintable(error));
        auto loaded = SpeechReadings::load(
            &*_corpus, resolveAssetPath(QStringLiteral("data/char_lexicon.json")), &error);
        QVERIFY2(loaded, qPrintable(error));
        _readings = std::make_unique<SpeechReadings>(std::move(*loaded));
        QVERIFY(_readings->indexedRuns() > 0);
    }

    // A tone mark becomes a trailing digit, and no mark gives 5. Capitals are lowered, ü stays,
    // and a lone syllabic n works. Anything but one marked syllable (two syllables, a numbered
    // one, bopomofo, nothing) gives an empty string.
    void numbersTonedPinyin_data() {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("fourth tone") << "dì"
                                     << "di4";
        QTest::newRow("first tone on the second vowel") << "qiāng"
                                                        << "qiang1";
        QTest::newRow("u with diaeresis keeps it") << "lǜ"
                                                   << "lü4";
        QTest::newRow("neutral tone") << "de"
                                      << "de5";
        QTest::newRow("capital letters") << "Lǐ"
                                         << "li3";
        QTest::newRow("syllabic n") << "ń"
                                    << "n2";
        QTest::newRow("two syllables are not one reading") << "dì dào"
                                                           << "";
        QTest::newRow("already numbered") << "di4"
                                          << "";
        QTest::newRow("bopomofo") << "ㄉㄧˋ"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void numbersTonedPinyin() {
        QFETCH(QString, marked);
        QFETCH(QString, numbered);
        QCOMPARE(numberedPinyin(marked), numbered);
    }

    // Columns: language, text, the character, which occurrence of it, and the numbered reading
    // expected (pinyin for Mandarin, jyutping for Cantonese). A title alone, a line, the title
    // followed by the poem's first lines, or a clause cut short all take the poem's reading, so 将
    // is qiang1 there. Text found in no poem takes the lexicon's default, jiang1.
    void readsPolyphonesAsThePoemDoes_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("reading");
        QTest::newRow("地 in Mandarin") << "zh-CN"
                                        << "疑是地上霜"
                                        << "地" << 0 << "di4";
        QTest::newRow("地 in Cantonese") << "zh-HK"
                                         << "疑是地上霜"
                                         << "地" << 0 << "dei6";
        QTest::newRow("地 in Taiwan") << "zh-TW"
                                      << "床前明月光，疑是地上霜。"
                                      << "地" << 0 << "di4";
        QTest::newRow("the title alone") << "zh-CN"
                                         << "将进酒，李白。"
                                         << "将" << 0 << "qiang1";
        QTest::newRow("the title in Cantonese") << "zh-HK"
                                                << "將進酒，李白。"
                                                << "將" << 0 << "coeng1";
        QTest::newRow("the line with the title") << "zh-TW"
                                                 << "岑夫子，丹丘生，將進酒，杯莫停。"
                                                 << "將" << 0 << "qiang1";
        QTest::newRow("the poem read aloud: title first")
            << "zh-CN"
            << "将进酒，李白。君不见，黄河之水天上来，奔流到海不复回。君不见，高堂明镜悲白发，朝如青丝暮成雪"
               "。"
            << "将" << 0 << "qiang1";
        QTest::newRow("a line of the poem") << "zh-CN"
                                            << "天生我材必有用，千金散尽还复来。"
                                            << "还" << 0 << "huan2";
        QTest::newRow("a clause cut short takes the poem of the rest")
            << "zh-CN"
            << "将进酒，李白。人生得意须尽欢，莫使金樽空对月。天生我材必有用，千金散尽还"
            << "还" << 0 << "huan2";
        QTest::newRow("text of no poem reads the defaults") << "zh-CN"
                                                            << "将来还会见面"
                                                            << "将" << 0 << "jiang1";
        QTest::newRow("a default in Cantonese") << "zh-HK"
                                                << "还有"
                                                << "还" << 0 << "waan4";
    }

    void readsPolyphonesAsThePoemDoes() {
        QFETCH(QString, lang);
        QFETCH(QString, text);
        QFETCH(QString, character);
        QFETCH(int, occurrence);
        QFETCH(QString, reading);
        QCOMPARE(spokenReading(plan(lang, text), character, occurrence), reading);
    }

    void sharedRunsFollowThePoemMostOfTheTextIsFrom() {
        // Two poems read the same clause differently; the one that has more of
        // the text decides, and the first in the file when neither has more.
        const QByteArray bytes =
            corpusOf({poem("a", {QStringLiteral("长歌行路难。")}, "0.0zhǎng"),
                      poem("b", {QStringLiteral("长歌行路难，"), QStringLiteral("重来不见君。")},
                           "0.0cháng 1.0chóng")});
        QString error;
        const std::optional<CorpusStore> corpus = CorpusStore::fromBytes(bytes, &error);
        QVERIFY2(corpus, qPrintable(error));
        QFile lexicon(resolveAssetPath(QStringLiteral("data/char_lexicon.json")));
        QVERIFY(lexicon.open(QIODevice::ReadOnly));
        const QByteArray lexiconBytes = lexicon.readAll();
        // Only the two poems built above can supply context here; the lexicon is the bundled one,
        // read from its bytes.
        const SpeechReadings readings(&*corpus, *velmo::parseLexicon(lexiconBytes).lexicon, lexiconBytes);

        // Poem a holds this text whole, full stop included, while b's line ends in a comma, so a's
        // zhǎng is read as zhang3.
        QCOMPARE(spokenReading(planSpeech(&readings, kPinyin, QStringLiteral("长歌行路难。")),
                               QStringLiteral("长")),
                 QStringLiteral("zhang3"));
        // Both lines are from b, which has more of this text than a, so cháng wins. The next check
        // takes n = 1, the 重 of the cut-short clause.
        QCOMPARE(spokenReading(planSpeech(&readings, kPinyin, QStringLiteral("长歌行路难，重来不见君。")),
                               QStringLiteral("长")),
                 QStringLiteral("chang2"));
        // A clause cut short reads as in the poem the rest of the text is from.
        QCOMPARE(spokenReading(planSpeech(&readings, kPinyin, QStringLiteral("重来不见君。长歌行路难，重来")),
                               QStringLiteral("重"), 1),
                 QStringLiteral("chong2"));
    }

    // Columns: voice, text, the expected spoken text and one reading per timed word. Han
    // characters with a reading become their numbered romanisation, separated by spaces, and
    // punctuation is left in place. Latin and digit runs stay as words with an empty reading, and
    // a character with no reading, or carrying a variation selector, is spoken as written. Other
    // voices read the text unchanged and list no readings.
    void speaksTheRomanizationWithTheTextAroundIt_data() {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QStringList>("readings");
        QTest::newRow("punctuation stays where it was")
            << kPinyin << "明月，地上霜。"
            << "ming2 yue4，di4 shang4 shuang1。" << QStringList{"ming2", "yue4", "di4", "shang4", "shuang1"};
        QTest::newRow("letters and digits keep their own words")
            << kPinyin << "Li白2号"
            << "Li bai2 2 hao4" << QStringList{"", "bai2", "", "hao4"};
        QTest::newRow("a character without a reading is spoken as written")
            << kPinyin << "月\U00020001月"
            << "yue4 \U00020001 yue4" << QStringList{"yue4", "", "yue4"};
        // As on the app's screen, where the lexicon has no entry for the pair.
        QTest::newRow("a character with a variation selector is spoken as written")
            << kPinyin << "葛\U000E0100月"
            << "葛\U000E0100 yue4" << QStringList{"", "", "yue4"};
        QTest::newRow("jyutping") << kJyutping << "地上霜。"
                                  << "dei6 soeng6 soeng1。" << QStringList{"dei6", "soeng6", "soeng1"};
        QTest::newRow("other voices read the text as it is") << "en-us"
                                                             << "the moon 月"
                                                             << "the moon 月" << QStringList{};
    }

    // The plan's voice, spoken text and readings must match the row. Where there are readings, the
    // timed words are the requested text's words, one per reading.
    void speaksTheRomanizationWithTheTextAroundIt() {
        QFETCH(QString, voice);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QFETCH(QStringList, readings);
        const SpeechPlan p = planSpeech(_readings.get(), voice, text);
        QCOMPARE(p.voice, voice);
        QCOMPARE(p.spokenText, spoken);
        QCOMPARE(p.readings, readings);
        if (!readings.isEmpty())
            QCOMPARE(p.words, timedWords(text));

        // The entries timed on what was spoken carry the requested text's words.
        std::vector<TimingEntry> timings;
        for (const QString& word : timedWords(p.spokenText))
            timings.push_back({qint64(timings.size()) * 100, 100, word, {}});
        labelTimings(p, timings);
        QStringList named, read;
        for (const TimingEntry& t : timings) {
            named << t.s;
            read << t.r;
        }
        QCOMPARE(named, timedWords(text));
        if (!readings.isEmpty())
            QCOMPARE(read, readings);
    }

    void newReadingsNeverMeetOldAudio() {
        const QString text = QStringLiteral("疑是地上霜");
        // Keys made before readings were spoken (and the old Cantonese voice) are not used.
        QVERIFY(plan(QStringLiteral("zh-CN"), text).cacheKey != SpeechCache::keyFor(kPinyin, text));
        QVERIFY(plan(QStringLiteral("zh-HK"), text).cacheKey !=
                SpeechCache::keyFor(QStringLiteral("yue"), text));
        QVERIFY(plan(QStringLiteral("zh-HK"), text).cacheKey != SpeechCache::keyFor(kJyutping, text));
        // Voice and text still decide: codes that share a voice share the entry.
        QCOMPARE(plan(QStringLiteral("zh-CN"), text).cacheKey, plan(QStringLiteral("zh-TW"), text).cacheKey);
        QVERIFY(plan(QStringLiteral("zh-CN"), text).cacheKey !=
                plan(QStringLiteral("zh-CN"), text + u'。').cacheKey);
        // Other languages keep their keys.
        QCOMPARE(plan(QStringLiteral("en"), QStringLiteral("moon")).cacheKey,
                 SpeechCache::keyFor(QStringLiteral("en-us"), QStringLiteral("moon")));

        // Other reading data, another version, and so another key.
        const QByteArray lexiconBytes = R"({"地":["de","ㄉㄜ˙","dei6","GPD","GD","earth"]})";
        // A one-entry lexicon whose 地 entry has the neutral-tone de. Its version differs from the
        // bundled data's, so the key changes, and de5 shows the new entry is what is spoken.
        const SpeechReadings other(&*_corpus, *velmo::parseLexicon(lexiconBytes).lexicon, lexiconBytes);
        QVERIFY(other.version() != _readings->version());
        QVERIFY(planSpeech(&other, kPinyin, text).cacheKey != plan(QStringLiteral("zh-CN"), text).cacheKey);
        QCOMPARE(spokenReading(planSpeech(&other, kPinyin, text), QStringLiteral("地")),
                 QStringLiteral("de5"));
    }

    // A service indexes its corpus's readings while it already answers: a
    // request that needs them must wait for the whole index, never read with
    // part of it, and the readings may be moved while they are indexed.
    void readingsIndexedLaterAnswerAsThoseIndexedAtOnce() {
        const QString lexiconPath = resolveAssetPath(QStringLiteral("data/char_lexicon.json"));
        QString error;
        std::optional<SpeechReadings::LexiconFile> lexicon = SpeechReadings::readLexicon(lexiconPath, &error);
        QVERIFY2(lexicon, qPrintable(error));
        // Without a corpus the plan uses the lexicon alone, the baseline each text must differ
        // from.
        const SpeechReadings withoutCorpus(nullptr, lexicon->lexicon, lexicon->bytes);

        std::atomic<int> told{0};
        QString toldVersion;
        qsizetype toldRuns = -1;
        // The callback records the version and run count it is told. later is moved into moved
        // right away, before the index can be done.
        SpeechReadings later = SpeechReadings::indexingLater(&*_corpus, std::move(*lexicon),
                                                             [&](const QString& version, qsizetype runs) {
                                                                 toldVersion = version;
                                                                 toldRuns = runs;
                                                                 ++told;
                                                             });
        const SpeechReadings moved = std::move(later);

        // Texts read differently with the corpus's readings than without
        // them, so an answer from an index not yet built would differ.
        const QStringList texts{QStringLiteral("将进酒，李白。"),
                                QStringLiteral("天生我材必有用，千金散尽还复来。"),
                                QStringLiteral("将进酒，李白。君不见，黄河之水天上来，奔流到海不复回。")};
        // If a text read the same with and without the corpus, the comparison below could not tell
        // a finished index from none. The moved readings must give the eager load's spoken text
        // and key.
        for (const QString& text : texts) {
            const SpeechPlan expected = planSpeech(_readings.get(), kPinyin, text);
            QVERIFY2(expected.spokenText != planSpeech(&withoutCorpus, kPinyin, text).spokenText,
                     qPrintable(text));
            const SpeechPlan got = planSpeech(&moved, kPinyin, text);
            QCOMPARE(got.spokenText, expected.spokenText);
            QCOMPARE(got.cacheKey, expected.cacheKey);
        }
        QCOMPARE(moved.version(), _readings->version());
        QCOMPARE(moved.indexedRuns(), _readings->indexedRuns());
        // QTRY_COMPARE waits for the callback, which must have run once, with the same version and
        // run count as the eager load.
        QTRY_COMPARE(told.load(), 1);
        QCOMPARE(toldVersion, _readings->version());
        QCOMPARE(toldRuns, _readings->indexedRuns());
    }

    // Destroyed while its index is still being built (the service stopped
    // early): nothing of the indexing outlives the object.
    void readingsDestroyedWhileIndexingLeaveNothingRunning() {
        QString error;
        std::optional<SpeechReadings::LexiconFile> lexicon =
            SpeechReadings::readLexicon(resolveAssetPath(QStringLiteral("data/char_lexicon.json")), &error);
        QVERIFY2(lexicon, qPrintable(error));
        std::atomic<int> told{0};
        {
            std::optional<SpeechReadings> later = SpeechReadings::indexingLater(
                &*_corpus, std::move(*lexicon), [&told](const QString&, qsizetype) { ++told; });
            // Destroys the readings right after indexing started; the count taken then must not
            // change over the next 50 ms.
            later.reset();
            // The callback runs before the index is handed over or not at all.
            const int afterReset = told.load();
            QTest::qWait(50);
            QCOMPARE(told.load(), afterReset);
        }
    }

    // A default-constructed SpeechReadings has no lexicon, so the text is spoken as given and the
    // key is the plain keyFor one. A null pointer gives no readings at all.
    void withoutALexiconTheTextIsSpokenAsWritten() {
        const SpeechReadings none;
        const SpeechPlan p = planSpeech(&none, kPinyin, QStringLiteral("疑是地上霜"));
        QCOMPARE(p.spokenText, QStringLiteral("疑是地上霜"));
        QCOMPARE(p.cacheKey, SpeechCache::keyFor(kPinyin, QStringLiteral("疑是地上霜")));
        QVERIFY(planSpeech(nullptr, kPinyin, QStringLiteral("地")).readings.isEmpty());
    }

    // Columns: page locale slug, snippets that must appear and snippets that must not. On the
    // qiangjinjiu page the heading opens with 将 read qiāng, not jiāng, and commas stay outside
    // ruby. zh-tw shows bopomofo, zh-hk shows jyutping, and an English page has no ruby at all.
    void pagesShowTheReadingsInTheLocalesSystem_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("pinyin") << "zh-cn"
                                << QStringList{"<h1 lang=\"zh-Hans\"><ruby>将<rt>qiāng</rt></ruby>",
                                               "<ruby>还<rt>huán</rt></ruby><ruby>复<rt>fù</rt></ruby>",
                                               "</ruby>，<ruby>"}
                                << QStringList{"<rt>jiāng</rt></ruby><ruby>进", "<ruby>，"};
        QTest::newRow("bopomofo") << "zh-tw"
                                  << QStringList{"<ruby>將<rt>ㄑㄧㄤ</rt></ruby>",
                                                 "<ruby>還<rt>ㄏㄨㄢˊ</rt></ruby>"}
                                  << QStringList{"<rt>qiāng</rt>"};
        QTest::newRow("jyutping") << "zh-hk" << QStringList{"<ruby>將<rt>coeng1</rt></ruby>"}
                                  << QStringList{"<rt>zoeng1</rt></ruby><ruby>進"};
        QTest::newRow("none outside Chinese") << "en" << QStringList{} << QStringList{"<ruby>"};
    }

    void pagesShowTheReadingsInTheLocalesSystem() {
        QFETCH(QString, locale);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // find gives a pointer, null when no poem has the slug.
        const velmo::Poem* poem = _corpus->find(QStringLiteral("qiangjinjiu"));
        QVERIFY(poem);
        const QString html =
            QString::fromUtf8(renderPoemPage(*poem, *pageLocaleForSlug(locale), nullptr, _readings.get()));
        for (const QString& snippet : present)
            QVERIFY2(html.contains(snippet), qPrintable(snippet));
        for (const QString& snippet : absent)
            QVERIFY2(!html.contains(snippet), qPrintable(snippet));
    }

    // The one reading covers index 3 to 4, the 月 after the three characters of "<b>". Angle
    // brackets and the ampersand must become entities both in the base text and in the reading.
    void rubyMarkupEscapesTheText() {
        const QString text = QStringLiteral("<b>月&");
        velmo::CharAnnotation a;
        a.pinyin = QStringLiteral("yuè<");
        const QString html = rubyHtml(text, {TextReading{3, 4, a}}, QStringLiteral("zh-CN"));
        QCOMPARE(html, QStringLiteral("&lt;b&gt;<ruby>月<rt>yuè&lt;</rt></ruby>&amp;"));
    }

    // Every poem with readings: the audio of its page says each character of
    // the title and the lines as the page shows it.
    void thePagesAudioSaysWhatThePageShows() {
        // rubyRe captures the reading over each character. audioRe captures the lang and the
        // encoded text of each /api/tts source, where & is written as &amp; in HTML.
        static const QRegularExpression rubyRe(QStringLiteral("<ruby>[^<]+<rt>([^<]+)</rt></ruby>"));
        static const QRegularExpression audioRe(
            QStringLiteral("<audio[^>]* src=\"/api/tts\\?lang=([^&]+)&amp;text=([^\"]+)\""));
        int checked = 0;
        for (const velmo::Poem& poem : _corpus->poems()) {
            if (poem.readings.isEmpty())
                continue;
            for (const char* slug : {"zh-cn", "zh-hk"}) {
                const PageLocale locale = *pageLocaleForSlug(QString::fromLatin1(slug));
                const QString html =
                    QString::fromUtf8(renderPoemPage(poem, locale, nullptr, _readings.get()));
                QStringList shown;
                for (const QRegularExpressionMatch& m : rubyRe.globalMatch(html)) {
                    const QString r = m.captured(1);
                    // The page shows pinyin with tone marks, which is turned into numbered form to
                    // match the spoken readings; jyutping already has digits.
                    shown << (locale.code == u"zh-HK" ? r : numberedPinyin(r));
                }
                QStringList spoken;
                for (const QRegularExpressionMatch& m : audioRe.globalMatch(html)) {
                    QString encoded = m.captured(2);
                    // Form encoding writes spaces as +, which fromPercentEncoding leaves alone, so
                    // they are turned back first.
                    const QString text = QUrl::fromPercentEncoding(encoded.replace(u'+', u' ').toUtf8());
                    const SpeechPlan p = plan(m.captured(1), text);
                    // Only readings of words whose first code point is Han are collected. Empty
                    // ones are kept for now, so positions stay aligned with the title and author
                    // counted below.
                    for (qsizetype i = 0; i < p.words.size(); ++i) {
                        if (isHanCodePoint(p.words[i].toUcs4().constFirst()))
                            spoken << p.readings[i];
                    }
                }
                // The audio names the author after the title; the page shows no reading for it.
                auto hanCount = [](const QString& text) {
                    const QList<uint> codePoints = text.toUcs4();
                    return qsizetype(std::count_if(codePoints.cbegin(), codePoints.cend(),
                                                   [](uint c) { return isHanCodePoint(c); }));
                };
                const qsizetype titleChars = hanCount(titleForCode(poem, locale.code));
                const qsizetype authorChars = hanCount(authorForScript(poem, locale.traditional));
                // The audio says the title's characters first, then the author's, so the author's
                // readings follow the first titleChars entries. With a 3-character title and a
                // 2-character author, entries 3 and 4 go. This must happen before empty readings
                // are dropped, which would shift those positions.
                spoken.remove(titleChars, authorChars);
                spoken.removeAll(QString()); // no reading, no ruby
                QVERIFY2(spoken == shown, qPrintable(poem.id + u' ' + locale.code + u'\n' +
                                                     spoken.join(u' ') + u'\n' + shown.join(u' ')));
                ++checked;
            }
        }
        // Requires more than 100 page and locale pairs, so a corpus without readings cannot pass
        // by checking nothing.
        QVERIFY(checked > 100);
    }
};

QTEST_GUILESS_MAIN(SpeechReadingsTest)
#include "speech_readings_test.moc"
