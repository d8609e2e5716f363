// The share card's model: string table, long-poem rule, translation cut,
// links, file names, pixel ratios, card texts and the dialog's choices.
#include "app/core/state/share_card.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Builds a poem whose id and slug are both the given slug, with fixed title, author, dynasty and
// form texts. It has a single en translation, which the card texts fall back to when no notes are
// given.
Poem poemWith(const QStringList& lines, const QString& slug = "jingyesi") {
    Poem p;
    p.id = slug;
    p.slug = slug;
    p.titleSc = "静夜思";
    p.authorSc = "李白";
    p.dynastySc = "唐五代";
    p.form = "五言绝句";
    p.linesSc = lines;
    p.translations = {{"en", "Moonlight before my bed."}};
    return p;
}

// Only code and slug are set; other locale fields keep their defaults unless a test sets them.
LocaleItem locale(const QString& code, const QString& slug) {
    LocaleItem l;
    l.code = code;
    l.slug = slug;
    return l;
}

// cachedNotes always returns an empty optional, so no test here gets notes from the cache.
ShareCardInputs inputs(const Poem& poem, const LocaleItem& loc) {
    ShareCardInputs in;
    in.poem = poem;
    in.locale = loc;
    in.cachedNotes = [](const QString&, const QString&) { return std::optional<PoemNotesResult>(); };
    return in;
}

} // namespace

class TstShareCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stringTable_data();
    void stringTable();
    void presetLabels();
    void longPoemRule_data();
    void longPoemRule();
    void translationCut_data();
    void translationCut();
    void links_data();
    void links();
    void pixelRatio_data();
    void pixelRatio();
    void fileNames_data();
    void fileNames();
    void cardTexts_data();
    void cardTexts();
    void readingFollowsLocale_data();
    void readingFollowsLocale();
    void cellsFollowToggles();
    void initialChoices();
    void presetClearsStatusOthersKeepIt();
    void messages();
};

// Lookups fall back in steps. zh-HK shares the zh-TW table, and an unknown code or one in the
// wrong letter case gets the en text. A key missing from every table comes back unchanged.
void TstShareCard::stringTable_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zh-CN save") << "zh-CN"
                                << "save"
                                << "保存 / 分享图片";
    QTest::newRow("zh-TW copy") << "zh-TW"
                                << "copy"
                                << "複製連結";
    QTest::newRow("zh-HK same as zh-TW") << "zh-HK"
                                         << "t4"
                                         << "極簡現代";
    QTest::newRow("ar scan") << "ar"
                             << "scan"
                             << "امسح للاستماع بـ 30 لغة";
    QTest::newRow("tl copied") << "tl"
                               << "copied"
                               << "Nakopya";
    QTest::newRow("en t4") << "en"
                           << "t4"
                           << "Minimal Ivory";
    QTest::newRow("unknown locale gets en") << "xx"
                                            << "copy"
                                            << "Copy Link";
    QTest::newRow("lower-case code is another code") << "zh-cn"
                                                     << "copy"
                                                     << "Copy Link";
    QTest::newRow("unknown key comes back") << "de"
                                            << "nope"
                                            << "nope";
}

void TstShareCard::stringTable() {
    QFETCH(QString, code);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(shareI18n(code, key), expected);
}

// Labels pair the ratio with a localized word. Passing true leaves the bare ratio, and the 16:9
// preset in fr shows the ratio alone too. presetAspect is width over height.
void TstShareCard::presetLabels() {
    QCOMPARE(presetLabelFor(SharePlatformPreset::xiaohongshuWechat, "zh-TW", false), "3:4 竖卡");
    QCOMPARE(presetLabelFor(SharePlatformPreset::tiktokDouyin, "en", false), "9:16 Story");
    QCOMPARE(presetLabelFor(SharePlatformPreset::tiktokDouyin, "zh-CN", true), "9:16");
    QCOMPARE(presetLabelFor(SharePlatformPreset::xFacebook, "fr", false), "16:9");
    QCOMPARE(templateLabelFor(ShareCardTemplate::cinnabarSeal, "ja"), "朱砂印章");
    QCOMPARE(presetAspect(SharePlatformPreset::xFacebook), 16.0 / 9.0);
}

// The rule counts UTF-16 units over all lines. Eight lines of twelve make 96 and stay short, and
// one extra comma makes 97 and turns the poem long. A ninth line makes it long whatever its
// length, and no lines at all is short.
void TstShareCard::longPoemRule_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("longPoem");
    const QString twelve = QString(12, QChar(u'月'));
    QTest::newRow("8 × 12 = 96 units") << QStringList(8, twelve) << false;
    QStringList more(8, twelve);
    more.last() += u'，';
    QTest::newRow("97 units") << more << true;
    QTest::newRow("nine short lines") << QStringList(9, "月") << true;
    QTest::newRow("empty") << QStringList() << false;
}

void TstShareCard::longPoemRule() {
    QFETCH(QStringList, lines);
    QFETCH(bool, longPoem);
    QCOMPARE(isLongPoemLines(lines), longPoem);
}

// Short poems keep up to 150 units of translation and long ones 360. Past that, the text is cut to
// two fewer units, 148 or 358, and an ellipsis is added.
void TstShareCard::translationCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("longPoem");
    QTest::addColumn<QString>("expected");
    const QString a150(150, u'a');
    QTest::newRow("150 whole") << a150 << false << a150;
    QTest::newRow("151 cut to 148") << QString(151, u'a') << false << QString(148, u'a') + "…";
    QTest::newRow("360 whole when long") << QString(360, u'b') << true << QString(360, u'b');
    QTest::newRow("361 cut to 358") << QString(361, u'b') << true << QString(358, u'b') + "…";
    // Trailing spaces are trimmed after the cut. Here 140 letters plus 20 spaces are cut to 148
    // units, which leaves 140 letters before the ellipsis.
    QTest::newRow("trimmed before the ellipsis")
        << QString(140, u'c') + QString(20, u' ') << false << QString(140, u'c') + "…";
    // 147 units, then 𠀀 (two units) would be split at 148: the cut moves before it.
    const QString astral = QString::fromUcs4(U"\U00020000");
    QTest::newRow("surrogate pair kept whole")
        << QString(147, u'd') + astral + QString(10, u'e') << false << QString(147, u'd') + "…";
}

void TstShareCard::translationCut() {
    QFETCH(QString, text);
    QFETCH(bool, longPoem);
    QFETCH(QString, expected);
    QCOMPARE(cutShareTranslation(text, longPoem), expected);
}

// The poem slug is percent-encoded as a single path segment. Non-ASCII text becomes UTF-8 escapes,
// slash, question mark and hash are escaped, and dots are escaped too, so two dots stay a name.
// The full URL has the scheme and a trailing slash; the short form has neither.
void TstShareCard::links_data() {
    QTest::addColumn<QString>("localeSlug");
    QTest::addColumn<QString>("poemSlug");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shortLink");
    QTest::newRow("ascii as is") << "zh-cn"
                                 << "jingyesi"
                                 << "https://example.org/zh-cn/poems/jingyesi/"
                                 << "example.org/zh-cn/poems/jingyesi";
    QTest::newRow("unicode escaped") << "en"
                                     << "静夜思"
                                     << "https://example.org/en/poems/%E9%9D%99%E5%A4%9C%E6%80%9D/"
                                     << "example.org/en/poems/%E9%9D%99%E5%A4%9C%E6%80%9D";
    QTest::newRow("slash and query escaped") << "en"
                                             << "a/b?c#d"
                                             << "https://example.org/en/poems/a%2Fb%3Fc%23d/"
                                             << "example.org/en/poems/a%2Fb%3Fc%23d";
    QTest::newRow("dot segment stays a name") << "en"
                                              << ".."
                                              << "https://example.org/en/poems/%2E%2E/"
                                              << "example.org/en/poems/%2E%2E";
}

void TstShareCard::links() {
    QFETCH(QString, localeSlug);
    QFETCH(QString, poemSlug);
    QFETCH(QString, url);
    QFETCH(QString, shortLink);
    // The full link is built from a base that includes the scheme, the short one from the bare
    // host.
    QCOMPARE(shareUrlFor("https://example.org", localeSlug, poemSlug), url);
    QCOMPARE(displayShortUrlFor("example.org", localeSlug, poemSlug), shortLink);
}

// QCOMPARE on doubles compares fuzzily, so a computed ratio such as 1.2 matches the literal. The
// expected ratio is 3 up to 1200, 2 at 1500 and 3333, 2.5 at 4000, 2 at 5000, and 1.2 from 10000.
void TstShareCard::pixelRatio_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("ratio");
    QTest::newRow("500") << 500.0 << 3.0;
    QTest::newRow("1200") << 1200.0 << 3.0;
    QTest::newRow("1500") << 1500.0 << 2.0;
    QTest::newRow("3333") << 3333.0 << 2.0;
    QTest::newRow("4000") << 4000.0 << 2.5;
    QTest::newRow("5000") << 5000.0 << 2.0;
    QTest::newRow("10000") << 10000.0 << 1.2;
    QTest::newRow("20000") << 20000.0 << 1.2;
}

void TstShareCard::pixelRatio() {
    QFETCH(double, height);
    QFETCH(double, ratio);
    QCOMPARE(exportPixelRatio(height), ratio);
}

// A file name joins the app name, poem slug, locale slug and the preset's enum name with
// underscores. A long poem uses scroll in place of any preset.
void TstShareCard::fileNames_data() {
    QTest::addColumn<QString>("slug");
    QTest::addColumn<bool>("longPoem");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("card 3:4") << "jingyesi" << false << int(SharePlatformPreset::xiaohongshuWechat)
                              << "Velmo_jingyesi_zh-cn_xiaohongshuWechat.png";
    QTest::newRow("card 16:9") << "jingyesi" << false << int(SharePlatformPreset::xFacebook)
                               << "Velmo_jingyesi_zh-cn_xFacebook.png";
    QTest::newRow("scroll whatever the preset")
        << "lisao" << true << int(SharePlatformPreset::tiktokDouyin) << "Velmo_lisao_zh-cn_scroll.png";
}

void TstShareCard::fileNames() {
    QFETCH(QString, slug);
    QFETCH(bool, longPoem);
    QFETCH(int, preset);
    QFETCH(QString, expected);
    QCOMPARE(shareFileName(slug, "zh-cn", longPoem, SharePlatformPreset(preset)), expected);
}

// Without notes, the card shows the poem's own title. With notes in en, a differing title gets the
// original in parentheses and a matching one is shown once. For zh-CN the notes title replaces the
// original outright.
void TstShareCard::cardTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("notesTitle");
    QTest::addColumn<QString>("expectedTitle");
    QTest::newRow("no notes") << "en"
                              << ""
                              << "静夜思";
    QTest::newRow("en, same title shown once") << "en"
                                               << "静夜思"
                                               << "静夜思";
    QTest::newRow("en, other title with the original") << "en"
                                                       << "Quiet Night Thoughts"
                                                       << "Quiet Night Thoughts (静夜思)";
    QTest::newRow("zh replaces outright") << "zh-CN"
                                          << "静夜思·其一"
                                          << "静夜思·其一";
}

void TstShareCard::cardTexts() {
    QFETCH(QString, code);
    QFETCH(QString, notesTitle);
    QFETCH(QString, expectedTitle);
    const Poem poem = poemWith({"床前明月光，", "疑是地上霜。"});
    std::optional<PoemNotesResult> notes;
    if (!notesTitle.isEmpty()) {
        notes = PoemNotesResult{};
        notes->title = notesTitle;
        notes->translation = "From the notes";
    }
    // The locale slug is the code in lower case.
    const ShareCardTexts t = shareCardTexts(poem, locale(code, code.toLower()), notes);
    QCOMPARE(t.title, expectedTitle);
    QCOMPARE(t.author, "李白");
    // When notes exist, their translation wins over the poem's en translation.
    QCOMPARE(t.translation, notes ? "From the notes" : "Moonlight before my bed.");
    QCOMPARE(t.lines, poem.linesSc);
    // The theme and emotion come from the label tables when the notes have none.
    QVERIFY(!t.theme.isEmpty());
    QVERIFY(!t.emotion.isEmpty());
}

// The locale's default phonetic picks which reading a cell shows. Any scheme other than bopomofo
// or jyutping falls back to pinyin.
void TstShareCard::readingFollowsLocale_data() {
    QTest::addColumn<QString>("phonetic");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pinyin") << "pinyin"
                            << "míng";
    QTest::newRow("bopomofo") << "bopomofo"
                              << "ㄇㄧㄥˊ";
    QTest::newRow("jyutping") << "jyutping"
                              << "ming4";
    QTest::newRow("anything else") << "ipa"
                                   << "míng";
}

void TstShareCard::readingFollowsLocale() {
    QFETCH(QString, phonetic);
    QFETCH(QString, expected);
    LocaleItem loc = locale("en", "en");
    loc.defaultPhonetic = phonetic;
    ShareCardDialogState state(inputs(poemWith({"明"}), loc));
    CharAnnotation a;
    a.pinyin = "míng";
    a.bopomofo = "ㄇㄧㄥˊ";
    a.jyutping = "ming4";
    QCOMPARE(state._phoneticFor(a, 0, 0), expected);
}

void TstShareCard::cellsFollowToggles() {
    // A one-entry lexicon: the cell's reading below comes from the first item of the array under
    // 明.
    const QByteArray lexiconJson = R"({"明": ["míng", "ㄇㄧㄥˊ", "ming4", "AB", "AB", "bright"]})";
    LexiconParseResult lex = parseLexicon(lexiconJson);
    // On a parse failure lex.lexicon is empty, and the error text becomes the failure message.
    QVERIFY2(lex.lexicon, qPrintable(lex.error));
    ShareCardInputs in = inputs(poemWith({"明月"}), locale("zh-CN", "zh-cn"));
    in.lexicon = *lex.lexicon;
    in.showPhonetic = true;
    in.showCangjie = true;
    ShareCardDialogState state(in);
    // posterLines returns one list of cells per input line and one cell per character, so the line
    // 明月 gives two cells.
    QList<PosterLine> lines = state.posterLines({"明月"});
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].size(), 2);
    QCOMPARE(lines[0][0].reading, "míng");
    QVERIFY(!lines[0][0].code.isEmpty());
    // 月 is not in this lexicon: no reading, no code, never an empty line above it.
    QVERIFY(lines[0][1].reading.isEmpty());
    QVERIFY(lines[0][1].code.isEmpty());

    // Turning both toggles off clears reading and code from every cell, including the one that had
    // them.
    state.setShowPhonetic(false);
    state.setShowCangjie(false);
    lines = state.posterLines({"明月"});
    for (const PosterCell& c : lines[0])
        QVERIFY(c.reading.isEmpty() && c.code.isEmpty());
}

// The starting template comes from the skin, which for vintageBrown is cinnabarSeal. The preset
// starts on the 3:4 one, and status and copied begin empty and false.
void TstShareCard::initialChoices() {
    const Poem poem = poemWith({"床前明月光，"});
    ShareCardInputs in = inputs(poem, locale("en", "en"));
    in.skin = VelmoSkin::vintageBrown;
    in.showCangjie = false;
    in.locale.defaultCangjie = true;
    ShareCardDialogState state(in);
    QCOMPARE(state.cardTemplate(), ShareCardTemplate::cinnabarSeal);
    QCOMPARE(state.preset(), SharePlatformPreset::xiaohongshuWechat);
    QVERIFY(state.showCangjie()); // the locale's default turns codes on
    QVERIFY(!state.status());
    QVERIFY(!state.copied());

    // Each remaining skin maps to its own template through templateForSkin.
    const QList<std::pair<VelmoSkin, ShareCardTemplate>> bySkin{
        {VelmoSkin::ricePaper, ShareCardTemplate::riceInk},
        {VelmoSkin::minimalStudy, ShareCardTemplate::swissMinimal},
        {VelmoSkin::celadonScroll, ShareCardTemplate::songCeladon},
        {VelmoSkin::inkAsh, ShareCardTemplate::obsidianGold}};
    for (const auto& [skin, tmpl] : bySkin)
        QCOMPARE(templateForSkin(skin), tmpl);
}

// Five setters run and each emits changed exactly once; only selectPreset clears the status
// message.
void TstShareCard::presetClearsStatusOthersKeepIt() {
    ShareCardDialogState state(inputs(poemWith({"床前明月光，"}), locale("en", "en")));
    QSignalSpy changed(&state, &ShareCardDialogState::changed);
    state.setStatus(QString("saved"));
    state.selectTemplate(ShareCardTemplate::obsidianGold);
    state.setShowPhonetic(false);
    state.setShowCangjie(true);
    QCOMPARE(state.status(), std::optional<QString>("saved"));
    state.selectPreset(SharePlatformPreset::tiktokDouyin);
    QVERIFY(!state.status());
    QCOMPARE(changed.count(), 5);
    // The file name follows the chosen preset, with the locale slug en from the helper.
    QCOMPARE(state.fileName(), "Velmo_jingyesi_en_tiktokDouyin.png");
}

// Each message joins a fixed localized prefix with the given text. The share text puts a middle
// dot between the title and the app name and puts the link in parentheses.
void TstShareCard::messages() {
    QCOMPARE(copiedMessage("zh-TW", "u"), "✓ 已复制链接：u");
    QCOMPARE(copiedMessage("en", "u"), "✓ Copied: u");
    QCOMPARE(shareTextFor("静夜思", "Velmo", "https://x/zh-cn/poems/jingyesi/"),
             "静夜思 · Velmo (https://x/zh-cn/poems/jingyesi/)");
    QCOMPARE(exportErrorMessage("disk full"), "Export error: disk full");
}

QTEST_GUILESS_MAIN(TstShareCard)
#include "tst_share_card.moc"
