#pragma once

#include <QString>
#include <string>

namespace velmo::service {

// Longest text one speech request may carry, in UTF-16 code units (the
// unit the app counts in). The app's longest chunk is 600.
inline constexpr int kMaxSpeechTextUnits = 1000;

// Slugs name poems in links; letters, digits, "-" and "_" only, so a slug
// can never walk a path ("../") or break out of markup.
bool isValidSlug(const QString& slug);

struct TextCheck {
    int status = 200; // 200 when usable, else the status to answer with
    QString text;     // the decoded text when usable
    std::string reason;
};

// Checks the decoded "text" query value of a speech request.
TextCheck checkSpeechText(bool present, const std::string& raw);

} // namespace velmo::service
