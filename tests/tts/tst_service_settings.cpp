/*
 * Checks the URL form-encoding of query values, where the service base URL and the display host
 * come from (the build configuration, or environment overrides), and how urlFor joins a path with
 * encoded query pairs. Each environment-dependent case sets its variables inside a test::TempEnv,
 * which keeps them from leaking into other cases.
 */
#include "app/core/services/service_settings.h"
#include "tests/support/temp_env.h"
#include "velmo_build_config.h"

#include <QtTest>

using namespace velmo;

class TestServiceSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formEncoding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        // The rows pin the encoding: the unreserved set is kept, a space becomes "+", a literal
        // "+" and the reserved characters become upper-case %XX, and every other character is
        // escaped per UTF-8 byte. A character beyond the BMP, stored as a surrogate pair, is
        // escaped as its four UTF-8 bytes.
        QTest::newRow("unreserved kept")
            << QStringLiteral("aZ09-_.!~*'()") << QStringLiteral("aZ09-_.!~*'()");
        QTest::newRow("space is plus") << QStringLiteral("a b") << QStringLiteral("a+b");
        QTest::newRow("plus and reserved escaped")
            << QStringLiteral("+&=?/#%") << QStringLiteral("%2B%26%3D%3F%2F%23%25");
        QTest::newRow("UTF-8, upper-case hex")
            << QStringLiteral("明月，") << QStringLiteral("%E6%98%8E%E6%9C%88%EF%BC%8C");
        QTest::newRow("beyond the BMP") << QStringLiteral("𠀀") << QStringLiteral("%F0%A0%80%80");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("a%0Ab");
    }

    void formEncoding() {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(formEncode(value), encoded);
    }

    void baseUrlAndDisplayHost_data() {
        QTest::addColumn<QString>("baseEnv");
        QTest::addColumn<QString>("hostEnv");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("host");
        // Whatever the build was configured with.
        const QString builtHost = QStringLiteral(VELMO_DISPLAY_HOST);
        // The empty environment values in this row yield the build values, so an empty variable
        // counts as unset. Without a built display host, the host is the authority of the built
        // base URL.
        QTest::newRow("build settings")
            << QString() << QString() << QStringLiteral(VELMO_SERVICE_BASE_URL)
            << (builtHost.isEmpty() ? QUrl(QStringLiteral(VELMO_SERVICE_BASE_URL)).authority() : builtHost);
        // A trailing slash on the base URL is dropped, and the display host is the base URL's
        // authority.
        QTest::newRow("environment base, host follows it")
            << QStringLiteral("https://poems.example.org/") << QString()
            << QStringLiteral("https://poems.example.org") << QStringLiteral("poems.example.org");
        // The authority includes the port, so an explicit port shows in the display host.
        QTest::newRow("explicit port kept")
            << QStringLiteral("http://localhost:9000") << QString() << QStringLiteral("http://localhost:9000")
            << QStringLiteral("localhost:9000");
        QTest::newRow("display host given")
            << QStringLiteral("http://10.0.0.2:8787") << QStringLiteral("velmo.example")
            << QStringLiteral("http://10.0.0.2:8787") << QStringLiteral("velmo.example");
    }

    void baseUrlAndDisplayHost() {
        QFETCH(QString, baseEnv);
        QFETCH(QString, hostEnv);
        QFETCH(QString, base);
        QFETCH(QString, host);
        test::TempEnv env;
        env.set("VELMO_SERVICE_BASE_URL", baseEnv);
        env.set("VELMO_DISPLAY_HOST", hostEnv);
        QCOMPARE(ServiceSettings::baseUrl(), base);
        QCOMPARE(ServiceSettings::displayHost(), host);
    }

    void urlForEncodesEveryValue() {
        test::TempEnv env;
        env.set("VELMO_SERVICE_BASE_URL", QStringLiteral("http://h:1"));
        // Each value is encoded on its own: the "-" in zh-CN stays, the space becomes "+", and
        // each Chinese character becomes three %XX bytes.
        QCOMPARE(ServiceSettings::urlFor(QStringLiteral("/api/tts"),
                                         {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                                          {QStringLiteral("text"), QStringLiteral("床前 明月")}}),
                 QStringLiteral("http://h:1/api/tts?lang=zh-CN&text=%E5%BA%8A%E5%89%8D+%E6%98%8E%E6%9C%88"));
    }
};

QTEST_GUILESS_MAIN(TestServiceSettings)
#include "tst_service_settings.moc"
