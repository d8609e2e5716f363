// The language picker and the settings dialog, driven through their widgets
// as a user would: keyboard in the picker, clicks on the page's controls.
#include "app/core/services/i18n_extra.h"
#include "app/ui/common/controls.h"
#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/desktop/top_toolbar.h"
#include "app/ui/home_shell.h"
#include "app/ui/sheets/language_picker_sheet.h"
#include "app/ui/sheets/settings_controls.h"
#include "app/ui/sheets/settings_dialog.h"
#include "app/ui/sheets/settings_page.h"
#include "app/ui/velmo_app.h"
#include "tests/support/fakes.h"
#include "tests/support/scripted_audio_player.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

using namespace velmo;

namespace {

// The whole app on the bundled assets, loaded, in a desktop-sized window.
struct App {
    test::TempEnv env;
    test::FakePlugins plugins;
    // Declared after env and plugins, so the app is destroyed before them.
    std::unique_ptr<VelmoApp> app;

    // system is the platform's locale list, and its first entry becomes the primary locale; both
    // are set before the app is built.
    explicit App(const QStringList& system = {QStringLiteral("en-US")}) {
        plugins.platform->locales = system;
        plugins.platform->primary = system.value(0);
        app = std::make_unique<VelmoApp>();
        app->resize(1280, 860);
        app->show();
        app->activateWindow();
        QSignalSpy loaded(app.get(), &VelmoApp::loaded);
        app->start();
        // Start-up must emit loaded within twenty seconds or the whole run aborts; a window that
        // does not become active only triggers a warning.
        if (!loaded.wait(20000))
            qFatal("start-up did not finish");
        if (!QTest::qWaitForWindowActive(app.get()))
            qWarning("window not active");
    }
    HomeShell& shell() { return app->shell(); }
    HomeShellState& state() { return app->shell().state(); }

    LanguagePickerSheet* picker() { return shell().findChild<LanguagePickerSheet*>("languagePicker"); }
    SettingsDialog* dialog() { return shell().findChild<SettingsDialog*>("settingsDialog"); }
    // Returns null for a null parent, so asking inside a closed dialog gives null.
    template <typename T = QWidget> T* in(QWidget* parent, const char* name) {
        return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    LanguagePickerSheet* openPickerFromToolbar() {
        QTest::mouseClick(shell().desktop()->toolbar()->findChild<QWidget*>("languageButton"),
                          Qt::LeftButton);
        return picker();
    }
    SettingsDialog* openSettingsFromToolbar() {
        QTest::mouseClick(shell().desktop()->toolbar()->findChild<QWidget*>("settingsButton"),
                          Qt::LeftButton);
        return dialog();
    }
    void click(QWidget* w) {
        QVERIFY2(w, "no such widget");
        QCoreApplication::processEvents(); // pending layouts first: clicks land where the widget is drawn
        // Controls on the scrolled settings page may sit outside the viewport, so they are
        // scrolled into view first and the click lands on them.
        if (QScrollArea* scroll = dialog() ? dialog()->scrollArea() : nullptr;
            scroll && scroll->isAncestorOf(w))
            scroll->ensureWidgetVisible(w);
        // A second pass lets the scroll settle before the click.
        QCoreApplication::processEvents();
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // Reads a saved preference as text; a missing key or a non-string value gives an empty string.
    QString saved(const QString& key) const {
        const auto v = plugins.prefs->m_values.value(key);
        return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
    }
};

// Row whose display text equals the native name, or -1 if there is none.
int rowOf(QListView* list, const QString& nativeName) {
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString() == nativeName)
            return i;
    return -1;
}

// Clicks the centre of the row's visual rectangle on the viewport, where a list view receives its
// mouse events.
void clickRow(QListView* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Characters of text that font (with the system's fallback) draws as boxes.
QString missingGlyphs(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString missing;
    // Glyph index 0 is the font's missing-glyph box; one ? is added for each, so only whether the
    // result is empty matters.
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                missing += QStringLiteral("?");
    return missing;
}

} // namespace

class TstSettingsSheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("velmo")); }
    void pickerByKeyboard();
    void pickerArrowsEscapeAndFilter();
    void pickerByMouseMirrorsForRightToLeft();
    void followSystemRow();
    void settingsOpensFromToolbarAndHost();
    void dialogKeepsTheKeyboard();
    void dialectAndLookControls();
    void languageRowShowsTheChoice();
    void previewWithoutServiceSaysSo();
    void corpusCheckShowsBusyThenStatus();
    void everyLocaleHasRealGlyphs();
};

void TstSettingsSheets::pickerByKeyboard() {
    App a;
    QCOMPARE(a.state()._activeLocale.code, QStringLiteral("en"));
    LanguagePickerSheet* sheet = a.openPickerFromToolbar();
    QVERIFY(sheet);
    // The search field takes focus once the sheet opens.
    QTRY_COMPARE(QApplication::focusWidget(), sheet->searchField());
    // 72 % of the window's height, at its bottom, once risen.
    QTRY_COMPARE(sheet->shown(), 1.0);
    const QRect panel = sheet->findChild<QWidget*>("languagePickerPanel")->geometry();
    // For example, a height of 860 gives qRound(619.2) = 619; the bottom is height - 1 because
    // QRect's bottom edge is inclusive.
    QCOMPARE(panel.height(), qRound(a.shell().height() * 0.72));
    QCOMPARE(panel.bottom(), a.shell().height() - 1);

    // Typing filters the list at once; deu leaves only German.
    QTest::keyClicks(QApplication::focusWidget(), "deu");
    QCOMPARE(sheet->list()->model()->rowCount(), 1); // filtered at once, no follow-system row
    // Return picks the one remaining row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(a.state()._activeLocale.code, QStringLiteral("de"));
    QCOMPARE(a.saved(prefkeys::locale), QStringLiteral("de"));
    // Choosing a row stops following the system locale.
    QVERIFY(!a.state()._followSystemLocale);
    QTRY_VERIFY(!a.picker());
    // Texts on screen switched without a restart.
    auto* language = a.shell().desktop()->toolbar()->findChild<PillButton*>("languageButton");
    QVERIFY2(language->text().contains("Deutsch"), qPrintable(language->text()));
    auto* vertical = a.shell().desktop()->toolbar()->findChild<Chip*>("toggleVertical");
    QCOMPARE(vertical->text(), I18nExtra::t("de", "vertical"));
}

void TstSettingsSheets::pickerArrowsEscapeAndFilter() {
    App a;
    LanguagePickerSheet* sheet = a.openPickerFromToolbar();
    QListView* list = sheet->list();
    // Following the system: the follow-system row is first and current.
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(list->model()->index(0, 0).data().toString().contains("Follow System"));
    const int rows = list->model()->rowCount();
    // One row per locale, plus the follow-system row.
    QCOMPARE(rows, a.state()._locales.size() + 1);

    QTest::keyClick(sheet->searchField(), Qt::Key_Down);
    QTest::keyClick(sheet->searchField(), Qt::Key_Down);
    // The arrow keys are sent to the search field yet move the list's current row.
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(sheet->searchField(), Qt::Key_Up);
    QCOMPARE(list->currentIndex().row(), 1);
    QTest::keyClick(sheet->searchField(), Qt::Key_Up);
    QTest::keyClick(sheet->searchField(), Qt::Key_Up); // stops at the top
    QCOMPARE(list->currentIndex().row(), 0);

    // "ch" keeps every language whose name, code or product name holds it, and hides the follow row.
    QTest::keyClicks(sheet->searchField(), "ch");
    // Counts matches case-insensitively over native name, code and app name, the fields the filter
    // is expected to search.
    int expected = 0;
    for (const LocaleItem& item : a.state()._locales)
        expected += item.nativeName.toLower().contains("ch") || item.code.toLower().contains("ch") ||
                    item.appName.toLower().contains("ch");
    QVERIFY(expected > 0);
    QCOMPARE(list->model()->rowCount(), expected);
    // After filtering, the first match is current.
    QCOMPARE(list->currentIndex().row(), 0);

    // Space reads aloud on the main screen; in the picker it is only typed.
    const quint64 reading = a.state()._tts.readingToken();
    QTest::keyClick(sheet->searchField(), Qt::Key_Space);
    QCOMPARE(sheet->searchField()->text(), QStringLiteral("ch "));
    // An unchanged reading token means no reading started.
    QCOMPARE(a.state()._tts.readingToken(), reading);

    // Escape closes without a choice: the locale stays English and no locale preference is saved.
    QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!a.picker());
    QCOMPARE(a.state()._activeLocale.code, QStringLiteral("en"));
    QVERIFY(!a.plugins.prefs->m_values.contains(prefkeys::locale));
}

void TstSettingsSheets::pickerByMouseMirrorsForRightToLeft() {
    App a;
    LanguagePickerSheet* sheet = a.openPickerFromToolbar();
    QTRY_COMPARE(sheet->shown(), 1.0);
    // Arabic's native name; row 0 is the follow-system row, so Arabic must come later.
    const int row = rowOf(sheet->list(), QStringLiteral("العربية"));
    QVERIFY(row > 0);
    // Scrolled into view so its visual rectangle is on screen before the click.
    sheet->list()->scrollTo(sheet->list()->model()->index(row, 0));
    clickRow(sheet->list(), row);
    QCOMPARE(a.state()._activeLocale.code, QStringLiteral("ar"));
    // Choosing a right-to-left locale mirrors the whole shell.
    QCOMPARE(a.shell().layoutDirection(), Qt::RightToLeft);

    // The settings page mirrors with it: the first dialect sits at the right.
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    QVERIFY(dialog);
    QCOMPARE(dialog->page()->layoutDirection(), Qt::RightToLeft);
    auto* first = dialog->page()->findChild<QWidget*>("dialect_zh-CN");
    auto* last = dialog->page()->findChild<QWidget*>("dialect_zh-HK");
    // Mirrored, the first dialect's left edge lies further right than the last one's.
    QVERIFY(first->mapTo(dialog, QPoint()).x() > last->mapTo(dialog, QPoint()).x());
    // The active language is marked in the picker while not following the system.
    LanguagePickerSheet* again = LanguagePickerSheet::_showLanguagePickerSheet(dialog->page(), a.state());
    QCOMPARE(again->list()->currentIndex().data().toString(), QStringLiteral("العربية"));
}

void TstSettingsSheets::followSystemRow() {
    App a({QStringLiteral("en-US")});
    // Switches to the first locale so the test starts from an explicit choice.
    a.state()._switchLocale(a.state()._locales.first(), false);
    // The platform then reports French, which only the follow-system row can pick up.
    a.plugins.platform->locales = {QStringLiteral("fr-FR")};
    a.plugins.platform->primary = QStringLiteral("fr-FR");
    LanguagePickerSheet* sheet = a.openPickerFromToolbar();
    QTRY_COMPARE(sheet->shown(), 1.0);
    // Row 0 is the follow-system row: choosing it resolves the platform's fr-FR to fr and saves
    // auto.
    clickRow(sheet->list(), 0);
    QCOMPARE(a.state()._activeLocale.code, QStringLiteral("fr"));
    QVERIFY(a.state()._followSystemLocale);
    QCOMPARE(a.saved(prefkeys::locale), QStringLiteral("auto"));
}

void TstSettingsSheets::settingsOpensFromToolbarAndHost() {
    App a;
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    QVERIFY(dialog);
    QCOMPARE(a.in<QLabel>(dialog, "settingsTitle")->text(), QStringLiteral("Settings"));
    QTRY_COMPARE(dialog->shown(), 1.0);
    // The page is 470 wide inside the dialog and scrolls there.
    QCOMPARE(dialog->scrollArea()->width(), 470);
    QVERIFY(dialog->page()->width() <= 470);
    a.click(a.in(dialog, "settingsDoneButton"));
    QTRY_VERIFY(!a.dialog());

    // The host's Settings menu item arrives as this request.
    a.state()._openSettingsRequested();
    QVERIFY(a.dialog());
    a.state()._openSettingsRequested(); // a second request raises the same dialog
    QCOMPARE(a.shell().findChildren<SettingsDialog*>().size(), 1);
    // Escape goes to the focused widget inside the dialog and closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!a.dialog());
}

void TstSettingsSheets::dialogKeepsTheKeyboard() {
    App a;
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    QSet<QWidget*> visited;
    // Thirty tabs: each time focus must stay inside the dialog, and together they must visit more
    // than five widgets.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(dialog->isAncestorOf(QApplication::focusWidget()), "Tab left the dialog");
        visited.insert(QApplication::focusWidget());
    }
    QVERIFY(visited.size() > 5); // it moves through the page's controls
    // The main screen's shortcuts stay behind the dialog.
    const quint64 reading = a.state()._tts.readingToken();
    // Ctrl+F and Ctrl+Down belong to the main screen; with the dialog open they must not move
    // focus out, change the selection or start a reading.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ControlModifier);
    QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(a.state()._selectedIndex, 0);
    QCOMPARE(a.state()._tts.readingToken(), reading);
    // A click beside the dialog closes it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!a.dialog());
}

void TstSettingsSheets::dialectAndLookControls() {
    App a;
    // Starts from light appearance, so the chosen skin shows and switching to dark is a real
    // change.
    a.app->appState()._handleAppearanceChanged(VelmoAppearanceMode::light);
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    SettingsPage* page = dialog->page();
    const quint64 reading = a.state()._tts.readingToken();

    a.click(a.in(page, "dialect_zh-HK"));
    QCOMPARE(a.state()._ttsDialect, QStringLiteral("zh-HK"));
    QCOMPARE(a.saved(prefkeys::ttsDialect), QStringLiteral("zh-HK"));
    QVERIFY(a.in<SegmentButton>(page, "dialect_zh-HK")->isSelected());
    QVERIFY(!a.in<SegmentButton>(page, "dialect_zh-CN")->isSelected());
    QCOMPARE(a.state()._tts.readingToken(), reading); // no reading started
    QCOMPARE(a.in<SegmentButton>(page, "dialect_zh-HK")->text(), QStringLiteral("晓曼"));

    a.click(a.in(page, "skinCard_celadonScroll"));
    QCOMPARE(a.app->appState().chosenSkin(), VelmoSkin::celadonScroll);
    QVERIFY(a.in<SkinCard>(page, "skinCard_celadonScroll")->isSelected());
    // The appearance group's trailing label names the chosen skin in English.
    QCOMPARE(a.in<GroupCard>(page, "appearanceGroup")->trailingLabel()->text(),
             QStringLiteral("Celadon Scroll"));

    // Dark appearance draws everything in ink ash, the dialog included.
    a.click(a.in(page, "appearance_dark"));
    QCOMPARE(a.app->appState().appearanceMode(), VelmoAppearanceMode::dark);
    QVERIFY(a.in<SegmentButton>(page, "appearance_dark")->isSelected());
    // Under dark appearance the ink ash card is the one marked selected, even though celadon
    // scroll was chosen.
    QVERIFY(a.in<SkinCard>(page, "skinCard_inkAsh")->isSelected());
    QCOMPARE(page->theme().skin, VelmoSkin::inkAsh);
    QCOMPARE(a.dialog(), dialog); // still open
}

void TstSettingsSheets::languageRowShowsTheChoice() {
    App a;
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    auto* row = a.in<LanguageRowButton>(dialog->page(), "languageRow");
    QCOMPARE(row->text(), QStringLiteral("English"));
    // A fresh App follows the system, so the subtitle says so.
    QCOMPARE(row->subtitle(), QStringLiteral("Follow System Language (Auto)"));
    a.click(row);
    LanguagePickerSheet* sheet = a.picker();
    QVERIFY(sheet);
    // Typing the code filters down to simplified Chinese, and Enter picks it just as Return does.
    QTest::keyClicks(sheet->searchField(), "zh-cn");
    QTest::keyClick(sheet->searchField(), Qt::Key_Enter);
    QTRY_VERIFY(!a.picker());
    // The row, the dialog title and the segment texts switch to Chinese while the dialog stays
    // open.
    QCOMPARE(row->text(), QStringLiteral("简体中文"));
    QCOMPARE(row->subtitle(), QStringLiteral("青吟阁 · zh-CN"));
    QCOMPARE(a.in<QLabel>(dialog, "settingsTitle")->text(), QStringLiteral("设置"));
    QCOMPARE(a.in<SegmentButton>(dialog->page(), "appearance_system")->text(), QStringLiteral("跟随系统"));
}

void TstSettingsSheets::previewWithoutServiceSaysSo() {
    App a;
    auto player = std::make_shared<test::ScriptedAudioPlayer>();
    // Playback fails for sources starting with "url " and succeeds otherwise.
    player->playSucceeds = [](const QString& source) { return !source.startsWith(QLatin1String("url ")); };
    engine::plugins().registerAudioPlayer(player);
    // An unreachable service address, set after start-up so only the preview runs into it.
    a.env.set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    auto* status = a.in<QLabel>(dialog->page(), "voicePreviewStatus");
    QVERIFY(status->isHidden());
    a.click(a.in(dialog->page(), "voicePreviewButton"));
    QTRY_VERIFY(!status->isHidden());
    // The status text names the failure.
    QVERIFY2(status->text().contains("unreachable"), qPrintable(status->text()));

    // The directory opens on demand; its speaker buttons go the same way.
    auto* directory = a.in(dialog->page(), "voiceDirectory");
    QVERIFY(directory->isHidden());
    a.click(a.in(dialog->page(), "voiceDirectoryToggle"));
    QVERIFY(!directory->isHidden());
    // One speaker button per voice directory entry.
    QCOMPARE(directory->findChildren<IconButton*>().size(), I18nExtra::voiceDirectory().size());
    a.click(a.in(dialog->page(), "voicePreview_ja"));
    // The player's calls, joined by spaces, must include lang=ja from the Japanese preview.
    QTRY_VERIFY(player->calls.join(' ').contains("lang=ja"));
}

void TstSettingsSheets::corpusCheckShowsBusyThenStatus() {
    App a;
    test::TestHttpServer server;
    // A 503 reply held back until release(), so the check stays in flight while the busy state is
    // inspected.
    test::TestResponse slow = test::TestResponse::withStatus(503);
    slow.hold = true;
    server.route(QStringLiteral("/api/corpus/manifest"), slow);
    a.env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    auto* button = a.in<PillButton>(dialog->page(), "corpusCheckButton");
    auto* status = a.in<QLabel>(dialog->page(), "corpusStatus");
    QTRY_VERIFY(button->isEnabled()); // the silent check of start-up has ended
    a.click(button);
    // Exactly one manifest request reaches the server after the click.
    QTRY_COMPARE(server.countTo(QStringLiteral("/api/corpus/manifest")), 1);
    QVERIFY(a.state()._corpusChecking);
    QVERIFY(!button->isEnabled());
    QVERIFY(button->isBusy());
    // Releasing the held reply lets the check finish.
    server.release();
    QTRY_VERIFY(!a.state()._corpusChecking);
    QVERIFY(button->isEnabled());
    QVERIFY(!status->isHidden());
    // The status shows whatever text the state recorded for this failed check.
    QCOMPARE(status->text(), *a.state()._corpusStatus);
    // The trailing label shows the number of poems.
    QCOMPARE(a.in<GroupCard>(dialog->page(), "corpusGroup")->trailingLabel()->text(),
             QString::number(a.state()._poems.size()));
}

void TstSettingsSheets::everyLocaleHasRealGlyphs() {
    App a;
    SettingsDialog* dialog = a.openSettingsFromToolbar();
    SettingsPage* page = dialog->page();
    // Opens the voice directory so its buttons are checked as well.
    a.click(a.in(page, "voiceDirectoryToggle"));
    // The picker stays open through every switch, so its list and placeholder are checked in each
    // locale.
    LanguagePickerSheet* sheet = LanguagePickerSheet::_showLanguagePickerSheet(page, a.state());
    QStringList failures;
    const QList<LocaleItem> locales = a.state()._locales;
    // The bundled catalogue holds 30 locales.
    QCOMPARE(locales.size(), 30);
    for (const LocaleItem& locale : locales) {
        // Each switch also mirrors the page and picker for right-to-left locales, which the next
        // two lines check.
        a.state()._switchLocale(locale, false);
        QCOMPARE(page->layoutDirection(), locale.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(sheet->layoutDirection(), locale.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // Records the locale code and the text whenever any glyph in that text comes out as a box.
        auto check = [&](const QFont& font, const QString& text) {
            if (!text.isEmpty() && !missingGlyphs(font, text).isEmpty())
                failures << locale.code + ": " + text;
        };
        for (QLabel* label : dialog->findChildren<QLabel*>())
            check(label->font(), label->text());
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            check(page->theme().ui(13, QFont::Bold), button->text());
        check(page->theme().ui(13), a.in<LanguageRowButton>(page, "languageRow")->subtitle());
        check(page->theme().ui(13), sheet->searchField()->placeholderText());
        for (int i = 0; i < sheet->list()->model()->rowCount(); ++i) {
            const QModelIndex index = sheet->list()->model()->index(i, 0);
            check(page->theme().ui(15), index.data().toString());
            // The second line of each row is read through the accessible text role and checked in
            // the smaller font.
            check(page->theme().ui(12.5), index.data(Qt::AccessibleTextRole).toString());
        }
    }
    // Failures are gathered before a single verdict, so one run lists every text with missing
    // glyphs.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

QTEST_MAIN(TstSettingsSheets)
#include "tst_settings_sheets.moc"
