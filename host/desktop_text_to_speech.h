#pragma once

#include "engine/plugins.h"

#include <QStringList>
#include <memory>

class QProcess;

namespace velmo::host {

// The espeak-ng voice for a language tag: Mandarin tags get the voice that
// reads Han characters as pinyin (the plain "cmn" voice reads many of them as
// English), Cantonese gets "yue", any other tag its primary language subtag
// when that is a plain two- or three-letter code, and "en" otherwise.
QString espeakVoiceFor(const QString& language);

// The program's arguments: the voice, then the text alone after "--" so that a
// text starting with "-" is spoken rather than taken for an option.
QStringList espeakArguments(const QString& text, const QString& language);

// Speaks through the espeak-ng program, one text at a time. The program gets
// its arguments as a list, never through a shell, so nothing in the text is
// interpreted. Not called by App; registered so the platform's set is whole.
class DesktopTextToSpeech : public engine::TextToSpeech {
public:
    explicit DesktopTextToSpeech(QString program = QStringLiteral("espeak-ng"));
    ~DesktopTextToSpeech() override;

    // Stops what is being spoken, then speaks text; an empty text only stops.
    void speak(const QString& text, const QString& language) override;
    void stop() override;

private:
    QString m_program;
    std::unique_ptr<QProcess> m_process;
};

} // namespace velmo::host
