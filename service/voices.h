#pragma once

#include <QString>
#include <QStringList>

namespace velmo::service {

// The 34 locale codes the app knows, in its own order.
const QStringList& knownLocaleCodes();
// Exact spelling, e.g. "zh-CN" (not "zh-cn").
bool isKnownLocaleCode(const QString& code);
// The locale code whose slug (the code in lower case) equals `slug`
// ignoring case, or "" for none.
QString localeCodeForSlug(const QString& slug);

// The espeak-ng voice that reads `lang`. Codes are matched ignoring case;
// anything unknown, missing or malformed is read in Mandarin.
QString voiceForLang(const QString& lang);
// The Mandarin voice that unknown codes fall back to.
QString fallbackVoice();
// Words per minute for a voice; classical verse is read slower than prose.
int speechRateForVoice(const QString& voice);

} // namespace velmo::service
