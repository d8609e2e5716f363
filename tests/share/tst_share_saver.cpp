// Saving a poster: the shares folder, replacing, the share sheet's part.
#include "app/core/utils/share_saver.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace velmo;

namespace {

// Unlike the dialog tests' sheet, this one returns answer, so a test can make sharing report
// failure.
class RecordingShareSheet : public engine::ShareSheet {
public:
    QCoro::Task<bool> share(const QString& filePath, const QString& text) override {
        calls << std::make_pair(filePath, text);
        co_return answer;
    }
    QList<std::pair<QString, QString>> calls;
    bool answer = true;
};

// Gives empty bytes when the file cannot be opened, so a missing file differs from any non-empty
// contents.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstShareSaver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesIntoSharesFolderAndShares();
    void failingSheetKeepsTheFile();
    void unwritableFolderIsAnError();
    void pathInNameIsRefused();
};

void TstShareSaver::savesIntoSharesFolderAndShares() {
    test::TempEnv env;
    test::FakePlugins plugins;
    auto sheet = std::make_shared<RecordingShareSheet>();
    engine::plugins().registerShareSheet(sheet);
    QCOMPARE(sharesDirectory(), env.path() + "/data/velmo/Velmo_Shares");

    // The coroutine is run to completion; its arguments are the PNG bytes, the file name and the
    // share text.
    ShareSaveResult r = QCoro::waitFor(saveAndSharePngImpl("first", "Velmo_a_en_scroll.png", "text"));
    const QString path = sharesDirectory() + "/Velmo_a_en_scroll.png";
    // Success is a message holding the full path of the saved file.
    QCOMPARE(r.message, std::optional<QString>("已保存至本地并调用系统分享：" + path));
    QCOMPARE(readAll(path), QByteArray("first"));
    QCOMPARE(sheet->calls.size(), 1);
    QCOMPARE(sheet->calls[0].first, path);
    QCOMPARE(sheet->calls[0].second, "text");

    // The same name again replaces the earlier file, leaving no temporary behind.
    r = QCoro::waitFor(saveAndSharePngImpl("second", "Velmo_a_en_scroll.png", "text"));
    QVERIFY(r.message);
    QCOMPARE(readAll(path), QByteArray("second"));
    // A listing of exactly one file shows that no temporary copy is left next to the replaced one.
    QCOMPARE(QDir(sharesDirectory()).entryList(QDir::Files), QStringList{"Velmo_a_en_scroll.png"});
}

void TstShareSaver::failingSheetKeepsTheFile() {
    test::TempEnv env;
    test::FakePlugins plugins;
    auto sheet = std::make_shared<RecordingShareSheet>();
    sheet->answer = false;
    engine::plugins().registerShareSheet(sheet);
    const ShareSaveResult r = QCoro::waitFor(saveAndSharePngImpl("png", "Velmo_b_en_xFacebook.png", "t"));
    // A false answer from the sheet still gives the success message and keeps the file.
    QVERIFY(r.message && r.message->startsWith("已保存至本地并调用系统分享："));
    QVERIFY(QFile::exists(sharesDirectory() + "/Velmo_b_en_xFacebook.png"));
}

void TstShareSaver::unwritableFolderIsAnError() {
    test::TempEnv env;
    test::FakePlugins plugins;
    // A file where the documents folder should be.
    QDir().mkpath(env.path() + "/data");
    QFile blocker(env.path() + "/data/velmo");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // A plain file at the data path makes creating the shares folder fail; the result then has no
    // message and a non-empty error.
    blocker.close();
    const ShareSaveResult r = QCoro::waitFor(saveAndSharePngImpl("png", "Velmo_c_en_scroll.png", "t"));
    QVERIFY(!r.message);
    QVERIFY(!r.error.isEmpty());
}

void TstShareSaver::pathInNameIsRefused() {
    test::TempEnv env;
    test::FakePlugins plugins;
    // A parent reference, a subdirectory and an empty name are each refused with no message.
    for (const QString& name : {QString("../evil.png"), QString("a/b.png"), QString()}) {
        const ShareSaveResult r = QCoro::waitFor(saveAndSharePngImpl("png", name, "t"));
        QVERIFY(!r.message);
    }
    // Nothing may have been written to the folder above the shares folder.
    QVERIFY(!QFile::exists(env.path() + "/data/velmo/evil.png"));
}

QTEST_GUILESS_MAIN(TstShareSaver)
#include "tst_share_saver.moc"
