#include "host/single_instance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using velmo::host::SingleInstance;

class TstSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLaunchFindsNobody();
    void secondLaunchRaisesTheFirst();
    void otherMessagesAreIgnored();
    void leftoverSocketFileIsReplaced();

private:
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

void TstSingleInstance::firstLaunchFindsNobody() {
    SingleInstance first(path("a"));
    QVERIFY(!first.askRunningToRaise());
    QVERIFY(first.listen());
}

void TstSingleInstance::secondLaunchRaisesTheFirst() {
    SingleInstance first(path("b"));
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance second(path("b"));
    QVERIFY(second.askRunningToRaise());
    QTRY_COMPARE(raised.count(), 1);
}

void TstSingleInstance::otherMessagesAreIgnored() {
    SingleInstance first(path("c"));
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    for (const QByteArray& message :
         {QByteArray("open /etc/passwd\n"), QByteArray("RAISE\n"), QByteArray("raise!\n")}) {
        QLocalSocket s;
        s.connectToServer(path("c"));
        QVERIFY(s.waitForConnected(1000));
        s.write(message);
        QVERIFY(s.waitForBytesWritten(1000));
        QTRY_COMPARE(s.state(), QLocalSocket::UnconnectedState); // the running one hung up
    }
    QCOMPARE(raised.count(), 0);
}

void TstSingleInstance::leftoverSocketFileIsReplaced() {
    QFile stale(path("d"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance first(path("d"));
    QVERIFY(!first.askRunningToRaise());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QVERIFY(SingleInstance(path("d")).askRunningToRaise());
    QTRY_COMPARE(raised.count(), 1);
}

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_single_instance.moc"
