// The share card dialog as a user meets it: opened from the toolbar, its
// options, copying the link and saving the poster.
#include "app/core/utils/share_saver.h"
#include "app/ui/common/controls.h"
#include "app/ui/home_shell.h"
#include "app/ui/share/share_card_dialog.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Share sheet that records each path and text it is handed and always reports success, so a test
// can check what the save step passed on without any system sharing taking place.
class RecordingShareSheet : public engine::ShareSheet {
public:
    QCoro::Task<bool> share(const QString& filePath, const QString& text) override {
        calls << std::make_pair(filePath, text);
        co_return true;
    }
    // One entry per share() call, in call order; saveWritesThePosterAndShares expects exactly one
    // after a single save.
    QList<std::pair<QString, QString>> calls;
};

// Each test builds its own Fixture, so members are destroyed in reverse order: the shell goes
// first, before the sheet, fake plugins and temporary environment it used.
struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    std::shared_ptr<RecordingShareSheet> sheet = std::make_shared<RecordingShareSheet>();
    HomeShell shell{VelmoSkin::ricePaper, VelmoAppearanceMode::light, {}, {}};

    // The recording sheet is registered before the shell starts so any save reaches it, and the
    // spy exists before start() so a loaded signal emitted during start is not missed; returns
    // false if loading takes more than 20 s.
    bool start(int width = 1440) {
        engine::plugins().registerShareSheet(sheet);
        shell.resize(width, 900);
        shell.show();
        QSignalSpy loaded(&shell, &HomeShell::loaded);
        shell.start();
        return loaded.wait(20000);
    }
    // Returns null instead of clicking when the shell has no share button or it is disabled, so
    // callers fail on QVERIFY(d) rather than crashing; the dialog is then found as a child of the
    // shell.
    ShareCardDialog* openFromToolbar() {
        auto* button = shell.findChild<QAbstractButton*>("shareButton");
        if (!button || !button->isEnabled())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return shell.findChild<ShareCardDialog*>();
    }
    // 静夜思's card, opened from the toolbar and shown.
    ShareCardDialog* showCardOfAShortPoem() {
        shell.state()._openPoemBySlug("jingyesi");
        ShareCardDialog* d = openFromToolbar();
        // Hands back the dialog only once its window is exposed, since the clicks and focus checks
        // that follow need it on screen.
        return d && QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }
};

// A hidden status label reads as an empty string, so tests compare against QString() to mean no
// status is shown, even if the label still holds older text.
QString statusText(ShareCardDialog* d) {
    auto* label = d->findChild<QLabel*>("shareStatus");
    return label->isVisible() ? label->text() : QString();
}

} // namespace

class TstShareDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolbarOpensCardForShortPoem();
    void longPoemIsAScroll();
    void copyLinkSetsFlagAndStatus();
    void saveWritesThePosterAndShares();
    void closingDuringExportIsSafe();
    void compactBelow600();
    void keyboardReachesAndPressesTheOptions();
};

void TstShareDialog::toolbarOpensCardForShortPoem() {
    Fixture f;
    QVERIFY(f.start());
    ShareCardDialog* d = f.showCardOfAShortPoem();
    QVERIFY(d);
    QVERIFY(d->isModal());
    // On opening, the first preset chip is selected and a short poem gets no scroll badge, unlike
    // the long poem in longPoemIsAScroll.
    QVERIFY(d->findChild<Chip*>("sharePreset_xiaohongshuWechat")->isSelected());
    QVERIFY(!d->findChild<QWidget*>("shareScrollBadge"));
    // The link joins the test base address, the English path and the poem slug; the copy and share
    // tests expect this same URL.
    QCOMPARE(d->findChild<QLabel*>("shareLink")->text(), "http://127.0.0.1:9/en/poems/jingyesi/");
    QVERIFY(d->poster()->posterSize());

    // Choosing a template leaves the main screen's toggles and skin alone.
    const bool phonetic = f.shell.state()._showPhonetic;
    QTest::mouseClick(d->findChild<QWidget*>("shareTemplate_obsidianGold"), Qt::LeftButton);
    QTest::mouseClick(d->findChild<QWidget*>("shareTogglePhonetic"), Qt::LeftButton);
    QCOMPARE(d->state().cardTemplate(), ShareCardTemplate::obsidianGold);
    // The dialog keeps its own copy of the phonetic toggle: it flips here while the shell's value,
    // checked next, stays as it was.
    QCOMPARE(d->state().showPhonetic(), !phonetic);
    QCOMPARE(f.shell.state()._showPhonetic, phonetic);
    QCOMPARE(f.shell.state().skin(), VelmoSkin::ricePaper);

    QTest::mouseClick(d->findChild<QWidget*>("sharePreset_xFacebook"), Qt::LeftButton);
    QCOMPARE(d->state().preset(), SharePlatformPreset::xFacebook);
    const QSizeF s = *d->poster()->posterSize();
    // This preset gives a 16:9 poster; the ratio must lie within 0.01 of 16/9, about 1.778.
    QVERIFY(qAbs(s.width() / s.height() - 16.0 / 9.0) < 0.01);

    QTest::mouseClick(d->findChild<QWidget*>("shareClose"), Qt::LeftButton);
    // Closing does not remove the dialog at once, so the check polls until it is no longer a child
    // of the shell.
    QTRY_VERIFY(!f.shell.findChild<ShareCardDialog*>());
}

void TstShareDialog::longPoemIsAScroll() {
    Fixture f;
    QVERIFY(f.start());
    f.shell.state()._openPoemBySlug("lisao");
    // showShareDialog opens the dialog directly, without the toolbar click used in the first test.
    ShareCardDialog* d = f.shell.showShareDialog();
    QVERIFY(d);
    QVERIFY(d->findChild<QWidget*>("shareScrollBadge"));
    // A scroll has no presets: the xFacebook chip is absent and the poster sits in its own scroll
    // area.
    QVERIFY(!d->findChild<QWidget*>("sharePreset_xFacebook"));
    QVERIFY(d->findChild<QWidget*>("sharePosterScroll"));
    // Scroll posters are 480 wide, the value scrollPosterWidth(false) gives in the poster tests,
    // and a poem this long runs past 3000 high.
    QCOMPARE(d->poster()->posterSize()->width(), 480.0);
    QVERIFY(d->poster()->posterSize()->height() > 3000);
    QVERIFY(d->state().fileName().endsWith("_scroll.png"));
}

void TstShareDialog::copyLinkSetsFlagAndStatus() {
    Fixture f;
    QVERIFY(f.start());
    f.shell.state()._openPoemBySlug("jingyesi");
    ShareCardDialog* d = f.shell.showShareDialog();
    QVERIFY(d);
    // Shortens the copied flag to 300 ms so QTRY_VERIFY sees it clear well within its default
    // timeout.
    d->setCopiedFlagDuration(300);
    auto* copy = d->findChild<PillButton*>("shareCopy");
    QCOMPARE(copy->text(), "Copy Link");
    QTest::mouseClick(copy, Qt::LeftButton);
    const QString url = "http://127.0.0.1:9/en/poems/jingyesi/";
    QCOMPARE(QGuiApplication::clipboard()->text(), url);
    QVERIFY(d->state().copied());
    QCOMPARE(copy->text(), "Copied");
    // The status line names the copied URL after a check mark.
    QCOMPARE(statusText(d), "✓ Copied: " + url);
    // The flag clears on its own; the status line stays until replaced.
    QTRY_VERIFY(!d->state().copied());
    QCOMPARE(copy->text(), "Copy Link");
    QCOMPARE(statusText(d), "✓ Copied: " + url);
    // Choosing a preset clears it.
    QTest::mouseClick(d->findChild<QWidget*>("sharePreset_tiktokDouyin"), Qt::LeftButton);
    // Once cleared, the status label is hidden, so statusText reports an empty string.
    QCOMPARE(statusText(d), QString());
}

void TstShareDialog::saveWritesThePosterAndShares() {
    Fixture f;
    QVERIFY(f.start());
    f.shell.state()._openPoemBySlug("jingyesi");
    ShareCardDialog* d = f.shell.showShareDialog();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The status line takes room afterwards: the size at the time of the export counts.
    const QSizeF logical = *d->poster()->posterSize();
    QTest::mouseClick(d->findChild<QWidget*>("shareSave"), Qt::LeftButton);
    // The saved name joins the slug, the locale and the preset; the folder is sharesDirectory(),
    // under the temporary environment's data path.
    const QString path = sharesDirectory() + "/Velmo_jingyesi_en_xiaohongshuWechat.png";
    // Saving finishes asynchronously and the status line appears only then, hence polling for up
    // to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!statusText(d).isEmpty(), 20000);
    QCOMPARE(statusText(d), "已保存至本地并调用系统分享：" + path);
    QVERIFY(path.startsWith(f.env.path() + "/data/velmo/Velmo_Shares/"));
    const QImage img(path);
    QVERIFY(!img.isNull());
    // A poster under 1200 high is saved at three times its size.
    QCOMPARE(img.height(), qCeil(logical.height() * 3));
    QCOMPARE(f.sheet->calls.size(), 1);
    QCOMPARE(f.sheet->calls[0].first, path);
    // Only the end of the shared text is checked: the app name followed by the poem's link in
    // parentheses.
    QVERIFY(f.sheet->calls[0].second.endsWith(" · Velmo (http://127.0.0.1:9/en/poems/jingyesi/)"));
}

void TstShareDialog::closingDuringExportIsSafe() {
    Fixture f;
    QVERIFY(f.start());
    f.shell.state()._openPoemBySlug("lisao");
    ShareCardDialog* d = f.shell.showShareDialog();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QTest::mouseClick(d->findChild<QWidget*>("shareSave"), Qt::LeftButton);
    // The close comes straight after the click, while the export of the long poem is still
    // running.
    d->close();
    QTRY_VERIFY(!f.shell.findChild<ShareCardDialog*>());
    // The export still finishes and writes its file; its message is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sharesDirectory() + "/Velmo_lisao_en_scroll.png"), 30000);
}

void TstShareDialog::compactBelow600() {
    Fixture f;
    QVERIFY(f.start(560));
    f.shell.state()._openPoemBySlug("jingyesi");
    f.shell.state()._openShareRequested(); // the narrow header's share button
    auto* d = f.shell.findChild<ShareCardDialog*>();
    QVERIFY(d);
    // At width 560 the dialog reports itself compact, and the first preset chip's text is then the
    // ratio 3:4.
    QVERIFY(d->isCompact());
    QCOMPARE(d->findChild<Chip*>("sharePreset_xiaohongshuWechat")->text(), "3:4");
}

// Tab walks from the toggles straight into the template chips (the row's
// scroll area takes no stop of its own), and Return presses the chip reached:
// it used to go to the dialog instead.
void TstShareDialog::keyboardReachesAndPressesTheOptions() {
    Fixture f;
    QVERIFY(f.start());
    ShareCardDialog* d = f.showCardOfAShortPoem();
    QVERIFY(d);
    d->activateWindow();
    // Key events only move focus inside the active window, so the test waits until the dialog is
    // active.
    QTRY_VERIFY(d->isActiveWindow());
    auto* cangjie = d->findChild<QWidget*>("shareToggleCangjie");
    cangjie->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(cangjie->hasFocus());
    // Each key goes to whichever widget holds focus at that moment, so the sequence follows the
    // focus chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d->findChild<QWidget*>("shareTemplate_riceInk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d->findChild<QWidget*>("shareTemplate_songCeladon"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(d->state().cardTemplate(), ShareCardTemplate::songCeladon);
    // Return pressed the chip and left the dialog open.
    QVERIFY(d->isVisible());

    const bool cangjieShown = d->state().showCangjie();
    cangjie->setFocus(Qt::TabFocusReason);
    // Keypad Enter is a different key from Return; it too toggles the focused option without
    // closing the dialog.
    QTest::keyClick(cangjie, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(d->state().showCangjie(), !cangjieShown);
    QVERIFY(d->isVisible());
}

QTEST_MAIN(TstShareDialog)
#include "tst_share_dialog.moc"
