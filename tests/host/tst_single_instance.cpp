/*
 * Tests SingleInstance over a local socket named by a path in a temporary directory. The first
 * instance calls listen(). A later one calls askRunningToRaise, optionally with a poem link, which
 * returns whether anyone answered. The listener emits raiseRequested, plus linkRequested for a
 * link that passes poemLinkFromArgument. Unknown or malformed messages make the listener hang up
 * without emitting anything. A stale file left at the socket path must not block a new listener.
 */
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
    void poemLinkArguments_data();
    void poemLinkArguments();
    void secondLaunchHandsOverItsPoemLink();

private:
    QTemporaryDir m_dir;
    // Each test uses its own socket name, "a" through "e", so servers from different tests never
    // meet in the shared directory.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

void TstSingleInstance::firstLaunchFindsNobody() {
    SingleInstance first(path("a"));
    // With nobody listening, asking returns false, and this instance can then take the name
    // itself.
    QVERIFY(!first.askRunningToRaise());
    QVERIFY(first.listen());
}

void TstSingleInstance::secondLaunchRaisesTheFirst() {
    SingleInstance first(path("b"));
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance second(path("b"));
    QVERIFY(second.askRunningToRaise());
    // The signal arrives through the event loop, so QTRY waits for it rather than checking at
    // once.
    QTRY_COMPARE(raised.count(), 1);
}

void TstSingleInstance::otherMessagesAreIgnored() {
    SingleInstance first(path("c"));
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    // Close variants of a raise message, differing in case or with an extra character, must all be
    // refused along with unrelated text.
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
    // An empty ordinary file at the socket path stands in for one left behind by an instance that
    // died.
    QFile stale(path("d"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance first(path("d"));
    QVERIFY(!first.askRunningToRaise());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    // A temporary instance is enough; the raise arrives at the listener that replaced the stale
    // file.
    QVERIFY(SingleInstance(path("d")).askRunningToRaise());
    QTRY_COMPARE(raised.count(), 1);
}

void TstSingleInstance::poemLinkArguments_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("link");
    // Accepted links come back unchanged, except that one trailing slash is dropped.
    QTest::newRow("poem") << "velmo://poem/jingyesi"
                          << "velmo://poem/jingyesi";
    QTest::newRow("trailing slash") << "velmo://poem/jingyesi/"
                                    << "velmo://poem/jingyesi";
    QTest::newRow("hyphen and digits") << "velmo://poem/li-bai_2"
                                       << "velmo://poem/li-bai_2";
    QTest::newRow("web address") << "https://host/app/en/jingyesi"
                                 << "";
    QTest::newRow("other host") << "velmo://settings/jingyesi"
                                << "";
    QTest::newRow("no slug") << "velmo://poem/"
                             << "";
    QTest::newRow("nested path") << "velmo://poem/a/b"
                                 << "";
    // Rejected below: other schemes or hosts, an empty or nested slug, dot segments, queries,
    // encoded spaces, newlines, a 200-character slug and command-line options.
    QTest::newRow("dot segments") << "velmo://poem/../etc"
                                  << "";
    QTest::newRow("query") << "velmo://poem/jingyesi?x=1"
                           << "";
    QTest::newRow("space in slug") << "velmo://poem/jing%20yesi"
                                   << "";
    // Messages are newline-terminated lines, so a newline inside a link would end the message
    // early.
    QTest::newRow("newline") << "velmo://poem/a\nraise"
                             << "";
    QTest::newRow("too long") << "velmo://poem/" + QString(200, 'a') << "";
    QTest::newRow("option") << "--screenshot"
                            << "";
}

void TstSingleInstance::poemLinkArguments() {
    QFETCH(QString, argument);
    QFETCH(QString, link);
    // A refused argument gives nullopt, which becomes the empty string the table expects.
    QCOMPARE(SingleInstance::poemLinkFromArgument(argument).value_or(QString()), link);
}

void TstSingleInstance::secondLaunchHandsOverItsPoemLink() {
    SingleInstance first(path("e"));
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QSignalSpy links(&first, &SingleInstance::linkRequested);
    // A valid link emits linkRequested carrying the link and also raises the window, so each
    // signal counts one.
    QVERIFY(SingleInstance(path("e")).askRunningToRaise("velmo://poem/chunxiao"));
    QTRY_COMPARE(links.count(), 1);
    QCOMPARE(links.at(0).at(0).toString(), "velmo://poem/chunxiao");
    QCOMPARE(raised.count(), 1);
    // A link the checks refuse is not sent: the running one is only raised.
    QVERIFY(SingleInstance(path("e")).askRunningToRaise("velmo://poem/../x"));
    QTRY_COMPARE(raised.count(), 2);
    QCOMPARE(links.count(), 1);
    // A hand-made message with a bad link is dropped whole.
    QLocalSocket s;
    s.connectToServer(path("e"));
    QVERIFY(s.waitForConnected(1000));
    // The space makes the link invalid, and the listener must hang up without emitting either
    // signal.
    s.write("open velmo://poem/a b\n");
    QVERIFY(s.waitForBytesWritten(1000));
    QTRY_COMPARE(s.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(raised.count(), 2);
    QCOMPARE(links.count(), 1);
}

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_single_instance.moc"
