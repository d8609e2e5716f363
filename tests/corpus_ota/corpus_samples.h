#pragma once

#include <QByteArray>
#include <QString>

namespace velmo::test {

// A valid corpus of n poems, "p0" … "p<n-1>", each with a line long enough
// that any n of 3 or more makes a body of well over 1000 bytes.
inline QByteArray corpusOf(int n, const QString& idPrefix = QStringLiteral("p")) {
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ",\n";
        out += QStringLiteral(
                   R"({"id": "%1%2", "slug": "%1%2", "titleSc": "诗%2", "dynastySc": "唐五代",)"
                   R"( "linesSc": ["床前明月光，疑是地上霜。举头望明月，低头思故乡。"],)"
                   R"( "translations": {"en": "Moonlight before my bed, like frost on the ground."},)"
                   R"( "appreciation": {"en": "Twenty plain words carry a whole night of longing: the)"
                   R"( moon is seen, mistaken, looked up to, and at last turned away from."}})")
                   .arg(idPrefix)
                   .arg(i)
                   .toUtf8();
    }
    out += "]";
    return out;
}

} // namespace velmo::test
