#pragma once

#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/theme/app_themes.h"

#include <QColor>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace velmo {

// Keys in the order they are written: readers of the payload may rely on it.
using JsonFields = QList<std::pair<QString, QJsonValue>>;

// The poem of the day for the desktop widget: picks it, writes the payload the
// widget reads, and listens for poem links coming from the host.
class DailyWidgetService {
public:
    using Clock = std::function<QDateTime()>;
    using SlugCallback = std::function<void(const QString&)>;

    static inline const QString kEmptyCorpusError = QStringLiteral("Poem corpus is empty");

    // Tests fix the day; an empty clock goes back to the system's.
    static void setClock(Clock clock);
    static QDateTime now();

    // The poem for today + dayOffset; nothing for an empty corpus (kEmptyCorpusError).
    static std::optional<Poem> pickDailyPoem(const QList<Poem>& poems, int dayOffset);
    static std::optional<Poem> pickDailyPoem(const QList<Poem>& poems, int dayOffset, const QDateTime& now);

    static JsonFields _serializePoem(const Poem& poem, const LocaleItem& locale, const QDateTime& date);
    static QString _colorToHex(const QColor& color);
    // A long translation is cut to 88 code units and "…", never inside a surrogate pair.
    static QString clipTranslation(const QString& text);

    // The payload JSON text for the day of now; empty for an empty corpus.
    static QString buildPayload(const QList<Poem>& poems, const LocaleItem& locale, VelmoSkin skin,
                                const QDateTime& now);

    // Stores the payload in the preferences and hands it to the host. Never fails.
    static QCoro::Task<> syncDailyWidget(QList<Poem> poems, LocaleItem locale, VelmoSkin skin);

    // Answers the host's poem links and asks for the link the program was opened with.
    static QCoro::Task<> initDeepLinkListener(SlugCallback callback);
    static std::optional<QString> _extractSlug(const std::optional<QString>& text);
};

// Compact JSON of fields in their order (QJsonObject would sort the keys).
QByteArray encodeOrdered(const JsonFields& fields);

} // namespace velmo
