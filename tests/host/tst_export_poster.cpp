// `velmo --export-poster` from outside: the poster file, its QR code, and a
// one-line error for what it cannot do.
#include "tests/support/temp_env.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sys/stat.h>

// Runs the built program as a child process and checks only what it leaves behind: exit code,
// stdout, stderr and files.
class TstExportPoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesThePoster_data();
    void writesThePoster();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();
    void leavesASpecialFileAlone();
};

namespace {

// exitCode starts at -1 so that a run which times out, returned as an empty Run, fails every
// exit-code check.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runVelmo(const velmo::test::TempEnv& env, const QStringList& args) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The runtime directory points into the per-test temporary directory, so each run works in its
    // own directory.
    e.insert("XDG_RUNTIME_DIR", env.path());
    // A fixed service address makes the QR code's content predictable. writesThePoster expects it
    // as the prefix of the decoded link.
    e.insert("VELMO_SERVICE_BASE_URL", "http://127.0.0.1:8803");
    e.remove("QT_QPA_PLATFORM"); // the command chooses offscreen itself
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(VELMO_PROGRAM), args);
    // A program still running after two minutes yields the default Run, with exit code -1 and
    // empty output.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// aspect is width over height, with 0.75 for the default preset. A zero aspect marks the scroll
// row, where only the height is checked.
void TstExportPoster::writesThePoster_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<double>("aspect");
    QTest::newRow("default into the shares folder")
        << QStringList{"--export-poster", "jingyesi", "--locale", "zh-CN"}
        << "Velmo_jingyesi_zh-cn_xiaohongshuWechat.png" << 0.75;
    QTest::newRow("16:9 dark template, codes on")
        << QStringList{"--export-poster", "JINGYESI",     "--locale", "en", "--preset",   "16:9",
                       "--template",      "obsidianGold", "--codes",  "on", "--phonetic", "off"}
        << "Velmo_jingyesi_en_xFacebook.png" << 16.0 / 9.0;
    // Per the expected names, the slug and the locale are written in lower case in the file name.
    // The second row also turns JINGYESI into jingyesi.
    QTest::newRow("language code in lower case, as addresses spell it")
        << QStringList{"--export-poster", "jingyesi", "--locale", "zh-hk"}
        << "Velmo_jingyesi_zh-hk_xiaohongshuWechat.png" << 0.75;
    QTest::newRow("long poem as a scroll")
        << QStringList{"--export-poster", "lisao", "--locale", "zh-TW", "--preset", "9:16"}
        << "Velmo_lisao_zh-tw_scroll.png" << 0.0;
}

void TstExportPoster::writesThePoster() {
    QFETCH(QStringList, args);
    QFETCH(QString, expectedName);
    QFETCH(double, aspect);
    velmo::test::TempEnv env;
    const Run r = runVelmo(env, args);
    QCOMPARE(r.exitCode, 0);
    // On success stdout carries nothing but the absolute path of the written poster.
    const QString path = env.path() + "/data/velmo/Velmo_Shares/" + expectedName;
    QCOMPARE(r.out.trimmed(), path);
    const QImage img(path);
    QVERIFY(!img.isNull());
    // The scroll's height must lie between 9000 and 10001 pixels. The width is not checked for it.
    if (aspect > 0)
        QVERIFY(qAbs(double(img.width()) / img.height() - aspect) < 0.01);
    else
        QVERIFY(img.height() > 9000 && img.height() <= 10001);

    // zbarimg is optional. Without it the QR content goes unchecked and the test passes on the
    // image checks alone.
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty())
        return;
    QProcess z;
    z.start(zbar, {"--raw", "-q", path});
    QVERIFY(z.waitForFinished(60000));
    const QString slug = expectedName.section('_', 1, 1);
    const QString lang = expectedName.section('_', 2, 2);
    QCOMPARE(QString::fromUtf8(z.readAllStandardOutput()).trimmed(),
             QString("http://127.0.0.1:8803/%1/poems/%2/").arg(lang, slug));
}

void TstExportPoster::refusesWhatItCannotDo_data() {
    QTest::addColumn<QStringList>("args");
    // Each row has exactly one thing the command cannot accept, with everything else valid.
    QTest::newRow("unknown slug") << QStringList{"--export-poster", "no-such-poem"};
    QTest::newRow("unknown option") << QStringList{"--export-poster", "jingyesi", "--shape", "round"};
    QTest::newRow("unknown preset") << QStringList{"--export-poster", "jingyesi", "--preset", "1:1"};
    QTest::newRow("unknown template") << QStringList{"--export-poster", "jingyesi", "--template", "neon"};
    QTest::newRow("toggle not on/off") << QStringList{"--export-poster", "jingyesi", "--codes", "yes"};
    QTest::newRow("unknown locale") << QStringList{"--export-poster", "jingyesi", "--locale", "xx"};
}

void TstExportPoster::refusesWhatItCannotDo() {
    QFETCH(QStringList, args);
    velmo::test::TempEnv env;
    const Run r = runVelmo(env, args);
    QVERIFY(r.exitCode != 0);
    QVERIFY(r.out.isEmpty());
    // After trimming, stderr must hold no newline, so the error is exactly one line.
    QCOMPARE(r.err.trimmed().count('\n'), 0);
    QVERIFY(r.err.startsWith("velmo: "));
}

// The poster goes to a temporary file renamed onto --out: a FIFO (or a device)
// there must not be replaced by a plain file.
void TstExportPoster::leavesASpecialFileAlone() {
    velmo::test::TempEnv env;
    const QString fifo = env.path() + "/poster.fifo";
    // A FIFO sits where --out points. The stat check afterwards confirms it was still a FIFO after
    // the run.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Run r = runVelmo(env, {"--export-poster", "jingyesi", "--locale", "en", "--out", fifo});
    QVERIFY(r.exitCode != 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("velmo: ") && r.err.contains("not a regular file"), qPrintable(r.err));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

QTEST_GUILESS_MAIN(TstExportPoster)
#include "tst_export_poster.moc"
