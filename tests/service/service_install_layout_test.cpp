// An installed service finds the bundled data beside itself (bin/../share/velmo/assets)
// before the source tree it was built from: the options that name those files
// are read before any application object exists.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class ServiceInstallLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds an install prefix holding a copy of the program in bin and the corpus under
    // share/velmo/assets/data, then checks which corpus the copied program reports.
    void bundleBesideTheProgramWins() {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir().mkpath(prefix.filePath("bin")));
        const QString program = prefix.filePath("bin/velmo-service");
        QVERIFY(QFile::copy(QStringLiteral(VELMO_SERVICE_BIN), program));
        const QString assets = prefix.filePath("share/velmo/assets");
        QVERIFY(QDir().mkpath(assets + "/data"));
        QVERIFY(QDir().mkpath(assets + "/service"));
        QVERIFY(QFile::copy(QStringLiteral(VELMO_SERVICE_FIXTURES "/poems_corpus.json"),
                            assets + "/data/poems_corpus.json"));

        QProcess service;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With VELMO_ASSETS_DIR removed, the environment cannot name the assets, and the cache
        // stays inside the prefix.
        env.remove("VELMO_ASSETS_DIR");
        env.insert("XDG_CACHE_HOME", prefix.filePath("cache"));
        service.setProcessEnvironment(env);
        // No --corpus or --data is passed, so any corpus path in the log comes from where the
        // program looked for its data.
        service.start(program, {"--host", "127.0.0.1", "--port", "0"});
        QVERIFY(service.waitForStarted(10000));
        QByteArray log;
        // The log grows on each retry, so a line split across reads still matches.
        QTRY_VERIFY_WITH_TIMEOUT((log += service.readAllStandardError()).contains("listening on"), 60000);
        service.terminate();
        service.waitForFinished(10000);
        const QString expected = QDir::cleanPath(assets + "/data/poems_corpus.json");
        // Either the cleaned path or the unresolved bin/../share form is accepted; the raw log is
        // the failure message.
        QVERIFY2(
            QDir::cleanPath(QString::fromLocal8Bit(log)).contains("corpus " + expected) ||
                log.contains(("corpus " + prefix.filePath("bin/../share/velmo/assets/data/poems_corpus.json"))
                                 .toLocal8Bit()),
            log.constData());
    }
};

QTEST_GUILESS_MAIN(ServiceInstallLayoutTest)
#include "service_install_layout_test.moc"
