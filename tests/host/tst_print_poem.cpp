// velmo --print-poem from outside: what the reading screen shows, as JSON, and a
// one-line error for a poem or locale that does not exist.
#include "tests/support/temp_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

// A Run left at its defaults (exit code -1) fails both tests, since one needs exit code 0 and the
// other a positive code.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program once with --print-poem in front of the given arguments, pointing
// XDG_RUNTIME_DIR at a fresh temporary directory. The TempEnv lives until the function returns,
// and the process has finished by then.
Run printPoem(const QStringList& args) {
    velmo::test::TempEnv env;
    QProcess velmo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", env.path());
    velmo.setProcessEnvironment(environment);
    velmo.start(QStringLiteral(VELMO_PROGRAM), QStringList{"--print-poem"} + args);
    // After 60 seconds without finishing, the default Run is returned, with no output.
    if (!velmo.waitForFinished(60000))
        return {};
    return {velmo.exitCode(), velmo.readAllStandardOutput(), velmo.readAllStandardError()};
}

} // namespace

class TstPrintPoem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsTheReadingInContext_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("reading");
        // With no --locale the reading comes out as pinyin, the same as the zh-CN row below.
        QTest::newRow("default locale") << QStringList{"jingyesi"} << 0 << 8 << "地"
                                        << "dì";
        QTest::newRow("pinyin") << QStringList{"jingyesi", "--locale", "zh-CN"} << 0 << 8 << "地"
                                << "dì";
        QTest::newRow("bopomofo") << QStringList{"jingyesi", "--locale", "zh-TW"} << 0 << 8 << "地"
                                  << "ㄉㄧˋ";
        QTest::newRow("jyutping") << QStringList{"jingyesi", "--locale", "zh-HK"} << 0 << 8 << "地"
                                  << "dei6";
        QTest::newRow("mark") << QStringList{"jingyesi"} << 0 << 5 << "，"
                              << "";
        // A mixed-case slug still resolves to "jingyesi", and the en locale still yields pinyin.
        QTest::newRow("case of the slug") << QStringList{"JingYeSi", "--locale", "en"} << 1 << 0 << "举"
                                          << "jǔ";
    }
    void printsTheReadingInContext() {
        QFETCH(QStringList, args);
        QFETCH(int, line);
        QFETCH(int, cell);
        QFETCH(QString, character);
        QFETCH(QString, reading);
        const Run run = printPoem(args);
        QCOMPARE(run.exitCode, 0);
        const QJsonObject out = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(out.value("slug").toString(), "jingyesi");
        // "lines" is an array of lines, each an array of cell objects. An index out of range gives
        // an empty object here, so the comparisons fail instead of crashing.
        const QJsonObject c = out.value("lines").toArray().at(line).toArray().at(cell).toObject();
        QCOMPARE(c.value("char").toString(), character);
        QCOMPARE(c.value("reading").toString(), reading);
        QVERIFY(c.contains("code"));
    }

    void unknownInputIsOneLineError_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("slug") << QStringList{"no-such-poem"};
        QTest::newRow("locale") << QStringList{"jingyesi", "--locale", "xx"};
    }
    void unknownInputIsOneLineError() {
        QFETCH(QStringList, args);
        const Run run = printPoem(args);
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.out.isEmpty());
        // Exactly one newline, and it comes at the end, so stderr holds a single complete line.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.endsWith('\n'));
    }
};

QTEST_GUILESS_MAIN(TstPrintPoem)
#include "tst_print_poem.moc"
