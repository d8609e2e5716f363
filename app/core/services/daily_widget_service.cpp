/*
 * Chooses the poem of the day by date arithmetic and turns it, with the locale's labels, the
 * skin's colours and a pool of the next days' poems, into JSON text whose key order is fixed by
 * writing it by hand. syncDailyWidget stores that text in the preferences and then sends it to the
 * host over the "velmo/widget" method channel. The same channel carries poem links from the host;
 * _extractSlug turns each link into a slug for the caller's callback. The clock is a
 * function-level static, so setClock changes the day for every later caller of now().
 */
#include "app/core/services/daily_widget_service.h"

#include "app/core/services/prefs_service.h"
#include "engine/method_channel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace velmo {

namespace {

const QString kWidgetChannel = QStringLiteral("velmo/widget");
const QString kUpdateWidget = QStringLiteral("updateWidget");
const QString kGetInitialDeepLink = QStringLiteral("getInitialDeepLink");

// Outside the coroutines: GCC 12 cannot compile string literals in initializer
// lists inside a coroutine body.
QVariantMap updateArguments(const QString& payload) {
    return {{QStringLiteral("payload"), payload}};
}
// The pool holds the poems for today and the six following days (offsets 0 to 6).
constexpr int kPoolDays = 7;
// A translation longer than 90 units is cut to 88 units, or 87 to avoid splitting a surrogate
// pair, then "…" is appended, so at most 89 units are shown.
constexpr int kTranslationLimit = 90;
constexpr int kTranslationCut = 88;

// An empty std::function here means now() falls back to the system clock.
DailyWidgetService::Clock& clock() {
    static DailyWidgetService::Clock c;
    return c;
}

// One JSON value as text: QJsonDocument only writes arrays and objects.
QByteArray encodeValue(const QJsonValue& value) {
    // Compact output of a one-element array is "[value]"; dropping the first and last byte leaves
    // the value with its JSON quoting and escaping intact.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Path segments as a URI reader gives them: the leading slash dropped, empty
// segments between slashes kept.
QStringList pathSegments(const QUrl& url) {
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // Without this check, splitting an empty path would yield one empty segment instead of none.
    if (path.isEmpty())
        return {};
    return path.split(QLatin1Char('/'));
}

// The local calendar date offset days after now's.
QDate localDay(const QDateTime& now, int offset) {
    return now.toLocalTime().date().addDays(offset);
}

} // namespace

// Keys pass through encodeValue too, so they are quoted and escaped like values. Duplicate keys
// are written as given.
QByteArray encodeOrdered(const JsonFields& fields) {
    QByteArray out("{");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += encodeValue(fields[i].first);
        out += ':';
        out += encodeValue(fields[i].second);
    }
    out += '}';
    return out;
}

void DailyWidgetService::setClock(Clock c) {
    clock() = std::move(c);
}

QDateTime DailyWidgetService::now() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

std::optional<Poem> DailyWidgetService::pickDailyPoem(const QList<Poem>& poems, int dayOffset) {
    return pickDailyPoem(poems, dayOffset, now());
}

// Example: on 2024-03-01 days is 60 and 7·2024 is 14168; with 100 poems the index is 14228 % 100 =
// 28. The 7·year term shifts the sequence each year, so each 1 January starts at a different poem.
// The second modulo keeps the index non-negative when the sum is negative.
std::optional<Poem> DailyWidgetService::pickDailyPoem(const QList<Poem>& poems, int dayOffset,
                                                      const QDateTime& now) {
    if (poems.isEmpty())
        return std::nullopt;
    // Calendar days in local time, as the widget counts them: a day of 23 or
    // 25 hours is still one day, so summer time shifts no poem.
    const QDate day = localDay(now, dayOffset);
    const int year = day.year();
    // This counts from zero, so 1 January gives 0.
    const qint64 days = QDate(year, 1, 1).daysTo(day);
    const qint64 n = poems.size();
    const qint64 index = ((days + 7 * qint64(year)) % n + n) % n;
    return poems.at(index);
}

// Example: for a 95-unit text where units 87 and 88 (0-based) form a surrogate pair, the cut falls
// at 87 and the result is 87 units plus "…".
QString DailyWidgetService::clipTranslation(const QString& text) {
    if (text.size() <= kTranslationLimit)
        return text;
    qsizetype cut = kTranslationCut;
    // A cut between the halves of a surrogate pair would leave half a character.
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}

JsonFields DailyWidgetService::_serializePoem(const Poem& poem, const LocaleItem& locale,
                                              const QDateTime& date) {
    // The widget gets at most four lines, and the excerpt uses only the first two.
    const QStringList lines = poem.linesFor(locale).mid(0, 4);
    return {
        {QStringLiteral("id"), poem.id},
        {QStringLiteral("slug"), poem.slug},
        {QStringLiteral("date"), date.toString(Qt::ISODate).left(10)},
        {QStringLiteral("title"), poem.titleFor(locale)},
        {QStringLiteral("author"), poem.authorFor(locale)},
        {QStringLiteral("dynasty"), poem.dynastyFor(locale)},
        {QStringLiteral("theme"), poem.theme},
        {QStringLiteral("lines"), QJsonArray::fromStringList(lines)},
        {QStringLiteral("excerpt"), lines.mid(0, 2).join(QLatin1Char('\n'))},
        {QStringLiteral("translation"), clipTranslation(poem.translationFor(locale))},
    };
}

// Alpha is dropped; the result is "#RRGGBB" in uppercase hex.
QString DailyWidgetService::_colorToHex(const QColor& color) {
    const QColor c = color.toRgb();
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

// The pool entries carry their own day's date at now's local time of day. The pickDailyPoem call
// in the loop always returns a value here, because the list has already produced today's poem.
QString DailyWidgetService::buildPayload(const QList<Poem>& poems, const LocaleItem& locale, VelmoSkin skin,
                                         const QDateTime& now) {
    const std::optional<Poem> today = pickDailyPoem(poems, 0, now);
    if (!today)
        return {};
    const VelmoPalette& pal = paletteFor(skin);
    JsonFields payload = _serializePoem(*today, locale, now);
    payload.append({QStringLiteral("lang"), locale.code});
    payload.append({QStringLiteral("appName"), locale.appName});
    payload.append({QStringLiteral("skin"), skinKey(skin)});
    payload.append({QStringLiteral("isDark"), pal.brightness == Brightness::dark});
    payload.append({QStringLiteral("bgHex"), _colorToHex(pal.background)});
    payload.append({QStringLiteral("surfaceHex"), _colorToHex(pal.surface)});
    payload.append({QStringLiteral("fgHex"), _colorToHex(pal.ink)});
    payload.append({QStringLiteral("mutedHex"), _colorToHex(pal.inkMuted)});
    payload.append({QStringLiteral("accentHex"), _colorToHex(pal.accent)});

    // The pool objects keep their key order too, so they are written by hand as well.
    QByteArrayList pool;
    for (int i = 0; i < kPoolDays; ++i) {
        const QDateTime local = now.toLocalTime();
        const QDateTime day(localDay(now, i), local.time());
        pool.append(encodeOrdered(_serializePoem(*pickDailyPoem(poems, i, now), locale, day)));
    }
    // chop(1) removes the closing brace of the ordered object, so the pool array can be appended
    // as its last key.
    QByteArray text = encodeOrdered(payload);
    text.chop(1);
    text += ",\"pool\":[" + pool.join(',') + "]}";
    return QString::fromUtf8(text);
}

// The preferences are written before the host is called, so the stored payload is updated even
// when the invoke fails.
QCoro::Task<> DailyWidgetService::syncDailyWidget(QList<Poem> poems, LocaleItem locale, VelmoSkin skin) {
    if (poems.isEmpty())
        co_return;
    const QString payload = buildPayload(poems, locale, skin, now());
    LocalPrefs::setString(prefkeys::dailyWidgetPayload, payload);
    // The stored copy stays whatever the host answers.
    const engine::MethodChannel channel(kWidgetChannel);
    co_await channel.invoke(kUpdateWidget, updateArguments(payload));
}

QCoro::Task<> DailyWidgetService::initDeepLinkListener(SlugCallback callback) {
    const engine::MethodChannel channel(kWidgetChannel);
    // The handler answers every call with noValue, including calls of other methods and calls
    // without a string argument.
    channel.setMethodCallHandler([callback](const engine::MethodCall& call, engine::MethodReply reply) {
        if (call.method == QLatin1String("onDeepLink") && call.arguments.typeId() == QMetaType::QString) {
            const auto slug = _extractSlug(call.arguments.toString());
            if (slug && !slug->isEmpty() && callback)
                callback(*slug);
        }
        reply(engine::MethodResult::noValue());
    });
    // After the handler is set, the host is asked for the link the program was opened with; a
    // missing or non-string answer is ignored.
    const engine::MethodResult initial = co_await channel.invoke(kGetInitialDeepLink);
    if (!initial.isValue() || initial.value.typeId() != QMetaType::QString)
        co_return;
    const auto slug = _extractSlug(initial.value.toString());
    if (slug && !slug->isEmpty() && callback)
        callback(*slug);
}

std::optional<QString> DailyWidgetService::_extractSlug(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("velmo"))
        return trimmed;
    const QStringList segments = pathSegments(url);
    if (url.host() == QLatin1String("poem") && !segments.isEmpty())
        return segments.first();
    if (segments.size() >= 2 && segments.first() == QLatin1String("poem"))
        return segments.at(1);
    return trimmed;
}

} // namespace velmo
