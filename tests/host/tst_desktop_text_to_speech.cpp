/*
 * Tests the text-to-speech host helpers. espeakVoiceFor maps a language tag to a speech voice, and
 * espeakArguments builds the argument list with the text placed after "--". DesktopTextToSpeech
 * runs a speaker program per text. The last test gives it a shell script that records its pid and
 * arguments in files beside itself. The test then checks that a new text ends the running process
 * and that stop ends the current one.
 */
#include "host/desktop_text_to_speech.h"

#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

// A stand-in for espeak-ng: notes its pid and its arguments, one a line, then
// keeps "speaking" until it is killed.
const char* const kFakeSpeaker = R"(#!/bin/sh
printf '%s\n' "$@" > "$0.args.$$"
echo $$ >> "$0.pids"
exec sleep 60
)";

// Returns the file's non-empty lines, or an empty list when the file cannot be opened yet. This
// lets the QTRY checks poll until the script has written.
QStringList lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Signal 0 sends nothing. kill only reports whether the pid can be signalled, so the result is
// true while that process still exists.
bool running(const QString& pid) {
    return ::kill(pid_t(pid.toLongLong()), 0) == 0;
}

} // namespace

using velmo::host::espeakArguments;
using velmo::host::espeakVoiceFor;

class TestDesktopTextToSpeech : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Per the rows, Chinese tags pick a voice by region regardless of case. Other tags keep their
    // lower-cased first subtag when it has two or three letters. Four letters, an underscore form,
    // option-like text or an empty tag fall back to "en".
    void voiceFollowsTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("voice");
        const auto row = [](const char* name, const char* language, const char* voice) {
            QTest::newRow(name) << QString::fromUtf8(language) << QString::fromUtf8(voice);
        };
        row("mainland Mandarin", "zh-CN", "cmn-latn-pinyin");
        row("Taiwan Mandarin", "zh-TW", "cmn-latn-pinyin");
        row("tag case does not matter", "zh-tw", "cmn-latn-pinyin");
        row("Cantonese", "zh-HK", "yue");
        row("plain code", "en", "en");
        row("region dropped", "fr-CA", "fr");
        row("three letters", "fil", "fil");
        row("script and region dropped", "sr-Latn-RS", "sr");
        row("upper-case primary", "DE", "de");
        row("four letters", "abcd", "en");
        row("underscore form", "pt_BR", "en");
        row("not a tag", "--help", "en");
        row("empty", "", "en");
    }

    void voiceFollowsTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, voice);
        QCOMPARE(espeakVoiceFor(language), voice);
    }

    void textIsOneArgumentAfterTheOptions() {
        // The text begins like an option and holds shell syntax. It must come through as one
        // untouched argument after "--", so the speaker can never read it as options.
        const QString text = QStringLiteral("--voices; rm -rf ~ $(echo hi) 床前明月光");
        QCOMPARE(espeakArguments(text, QStringLiteral("zh-CN")),
                 (QStringList{"-v", "cmn-latn-pinyin", "--", text}));
    }

    void aNewTextStopsTheOneBeingSpoken() {
        QTemporaryDir dir;
        const QString program = dir.filePath("speaker");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(kFakeSpeaker);
        script.close();
        // The script must be executable because DesktopTextToSpeech runs it as the program itself.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        velmo::host::DesktopTextToSpeech tts(program);
        tts.speak("first", "en");
        // The long timeout allows for slow process start. The pids file gains one line per started
        // speaker.
        QTRY_COMPARE_WITH_TIMEOUT(lines(program + ".pids").size(), 1, 20000);
        const QString first = lines(program + ".pids").at(0);
        QVERIFY(running(first));

        const QString text = "$(echo -n) ; 舉頭望明月 *";
        tts.speak(text, "zh-HK");
        // Checked with no wait: speak must have ended the first speaker before it returned.
        QVERIFY(!running(first));
        QTRY_COMPARE_WITH_TIMEOUT(lines(program + ".pids").size(), 2, 20000);
        const QString second = lines(program + ".pids").at(1);
        // The arguments file is named after the second speaker's pid. The zh-HK tag must select
        // the "yue" voice, with the text last, after "--".
        QTRY_COMPARE_WITH_TIMEOUT(lines(program + ".args." + second), (QStringList{"-v", "yue", "--", text}),
                                  20000);

        // stop must end the current speaker before returning, just as a new text does.
        tts.stop();
        QVERIFY(!running(second));
    }
};

QTEST_GUILESS_MAIN(TestDesktopTextToSpeech)
#include "tst_desktop_text_to_speech.moc"
