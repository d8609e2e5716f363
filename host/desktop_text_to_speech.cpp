#include "host/desktop_text_to_speech.h"

#include <QProcess>
#include <QRegularExpression>

namespace velmo::host {

namespace {
// Killing is immediate; this only bounds the wait for the kernel to reap it.
constexpr int kReapLimitMs = 1000;
} // namespace

QString espeakVoiceFor(const QString& language) {
    // Language tags are case-insensitive; "zh-cn" is the same tag as "zh-CN".
    const QString tag = language.trimmed().toLower();
    if (tag == QLatin1String("zh-cn") || tag == QLatin1String("zh-tw"))
        return QStringLiteral("cmn-latn-pinyin");
    if (tag == QLatin1String("zh-hk"))
        return QStringLiteral("yue");
    static const QRegularExpression plainCode(QStringLiteral("^[a-z]{2,3}$"));
    const QString primary = tag.section(QLatin1Char('-'), 0, 0);
    if (plainCode.match(primary).hasMatch())
        return primary;
    return QStringLiteral("en");
}

QStringList espeakArguments(const QString& text, const QString& language) {
    return {QStringLiteral("-v"), espeakVoiceFor(language), QStringLiteral("--"), text};
}

DesktopTextToSpeech::DesktopTextToSpeech(QString program) : m_program(std::move(program)) {}

DesktopTextToSpeech::~DesktopTextToSpeech() {
    stop();
}

void DesktopTextToSpeech::speak(const QString& text, const QString& language) {
    stop();
    if (text.trimmed().isEmpty())
        return;
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_program);
    m_process->setArguments(espeakArguments(text, language));
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A missing program only reports an error; there is nothing to speak with then.
    m_process->start();
}

void DesktopTextToSpeech::stop() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kReapLimitMs);
    }
    m_process.reset();
}

} // namespace velmo::host
