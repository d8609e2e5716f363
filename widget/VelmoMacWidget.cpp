/*
 * Builds a daily poem for a desktop widget and draws it. JSON is decoded into records whose fields
 * are all optional, and one member of the wrong type rejects the whole record. Two sources feed
 * it: a store file that holds the payload as a JSON string, and a list of candidate files for the
 * bundled poem pool. entryFor merges these field by field over a built-in poem. The timeline
 * provider reads the sources once and builds entries for now and for each of the next six
 * midnights. The entry view lays out an entry for a size family and colour scheme as a
 * MacWidgetBody, and paint draws that body.
 */
#include "widget/VelmoMacWidget.h"

#include "velmo_build_config.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace velmo::widget {

// ---- Decoding ------------------------------------------------------------------------------

namespace {

// A value of the wanted type into `out`; false when it has another type.
bool decodeAs(const QJsonValue& v, QString& out) {
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool decodeAs(const QJsonValue& v, MacPoemPoolItem& out) {
    // This delegates to fromJson, so a nested item with a wrong-typed member fails this element
    // and, through the list overload, the whole list.
    auto item = MacPoemPoolItem::fromJson(v);
    if (!item)
        return false;
    out = std::move(*item);
    return true;
}

// An array whose every element decodes; one that does not spoils the whole list.
template <typename T> bool decodeAs(const QJsonValue& v, QList<T>& out) {
    if (!v.isArray())
        return false;
    // The list is built locally and moved out only at the end, so `out` keeps its old contents
    // when any element fails.
    QList<T> list;
    for (const QJsonValue& e : v.toArray()) {
        T element;
        if (!decodeAs(e, element))
            return false;
        list.append(std::move(element));
    }
    out = std::move(list);
    return true;
}

// Leaves `out` alone for an absent or null member and answers false when the
// member is there with the wrong type.
template <typename T> bool take(const QJsonObject& o, QLatin1StringView key, std::optional<T>& out) {
    const QJsonValue v = o.value(key);
    // An absent key and an explicit JSON null are treated alike: the field stays unset and
    // decoding carries on.
    if (v.isUndefined() || v.isNull())
        return true;
    T value;
    if (!decodeAs(v, value))
        return false;
    out = std::move(value);
    return true;
}

std::optional<QJsonDocument> parse(const QByteArray& json) {
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // Only a syntax error is rejected here; any well-formed document is returned, and each caller
    // checks its top-level shape.
    if (err.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}

// The whole file, or nothing when it cannot be opened or read to the end.
std::optional<QByteArray> readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    // A read error after opening counts as a failure, so a partly read file never reaches the
    // parser.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<MacPoemPoolItem> MacPoemPoolItem::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    MacPoemPoolItem item;
    // The && chain stops at the first wrong-typed member and rejects the item. Absent or null
    // members stay unset, so an empty object decodes to an item with no fields.
    const bool ok = take(o, QLatin1StringView("slug"), item.slug) &&
                    take(o, QLatin1StringView("date"), item.date) &&
                    take(o, QLatin1StringView("title"), item.title) &&
                    take(o, QLatin1StringView("author"), item.author) &&
                    take(o, QLatin1StringView("dynasty"), item.dynasty) &&
                    take(o, QLatin1StringView("lines"), item.lines) &&
                    take(o, QLatin1StringView("translation"), item.translation);
    if (!ok)
        return std::nullopt;
    return item;
}

std::optional<QList<MacPoemPoolItem>> MacPoemPoolItem::listFromJson(const QByteArray& json) {
    const auto doc = parse(json);
    // The top level must be an array; an object or a scalar gives nothing rather than an empty
    // list.
    if (!doc || !doc->isArray())
        return std::nullopt;
    QList<MacPoemPoolItem> items;
    // One element that is not an object, or that has a wrong-typed member, rejects the whole pool.
    if (!decodeAs(QJsonValue(doc->array()), items))
        return std::nullopt;
    return items;
}

std::optional<MacWidgetPayload> MacWidgetPayload::decode(const QByteArray& json) {
    const auto doc = parse(json);
    if (!doc || !doc->isObject())
        return std::nullopt;
    const QJsonObject o = doc->object();
    MacWidgetPayload p;
    // Any one wrong-typed member rejects the whole payload, including a single bad item inside
    // `pool`. The entry then uses no payload values at all, colours included.
    const bool ok =
        take(o, QLatin1StringView("slug"), p.slug) && take(o, QLatin1StringView("title"), p.title) &&
        take(o, QLatin1StringView("author"), p.author) && take(o, QLatin1StringView("dynasty"), p.dynasty) &&
        take(o, QLatin1StringView("lines"), p.lines) &&
        take(o, QLatin1StringView("translation"), p.translation) &&
        take(o, QLatin1StringView("appName"), p.appName) && take(o, QLatin1StringView("bgHex"), p.bgHex) &&
        take(o, QLatin1StringView("surfaceHex"), p.surfaceHex) &&
        take(o, QLatin1StringView("fgHex"), p.fgHex) && take(o, QLatin1StringView("mutedHex"), p.mutedHex) &&
        take(o, QLatin1StringView("accentHex"), p.accentHex) && take(o, QLatin1StringView("pool"), p.pool);
    if (!ok)
        return std::nullopt;
    return p;
}

// ---- Sources ---------------------------------------------------------------------------------

QString macWidgetStoreSuite() {
    return QStringLiteral("K7QX2M4RBN.group.inc.norvex.velmo");
}

QString macWidgetPayloadKey() {
    return QStringLiteral("velmo_daily_widget_payload");
}

QString macWidgetStoreFile() {
    // The store lives in a folder named by the suite, under the user's generic data location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           macWidgetStoreSuite() + QStringLiteral("/store.json");
}

MacWidgetSources MacWidgetSources::system() {
    MacWidgetSources s;
    s.storeFile = macWidgetStoreFile();
    const QString name = QStringLiteral("widget_poems.json");
    // Beside the program first, then a bundle named by the environment; an
    // installed widget shares the app's asset bundle, which comes before the
    // source tree it was built from (still there on a developer's machine).
    if (QCoreApplication::instance())
        s.resourceFiles.append(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    const QString assets = qEnvironmentVariable("VELMO_ASSETS_DIR");
    if (!assets.isEmpty())
        s.resourceFiles.append(assets + QStringLiteral("/widget/") + name);
    if (QCoreApplication::instance())
        s.resourceFiles.append(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/../share/velmo/assets/widget/") + name);
    // The source-tree path is compiled in and is tried only when the environment names no bundle.
    if (assets.isEmpty())
        s.resourceFiles.append(QStringLiteral(VELMO_SOURCE_ASSETS_DIR "/widget/") + name);
    return s;
}

std::optional<QByteArray> readMacWidgetPayloadText(const QString& storeFile) {
    // A plain read: the host replaces the file in one step, and the widget must
    // never move or rewrite a file it does not own, even an unreadable one.
    const auto bytes = readWhole(storeFile);
    if (!bytes)
        return std::nullopt;
    const auto doc = parse(*bytes);
    if (!doc || !doc->isObject())
        return std::nullopt;
    // The payload is a JSON string inside the store object, so MacWidgetPayload::decode parses its
    // UTF-8 bytes a second time.
    const QJsonValue v = doc->object().value(macWidgetPayloadKey());
    // A missing key gives nothing, and so does a value of any other type, such as an object.
    if (!v.isString())
        return std::nullopt;
    return v.toString().toUtf8();
}

namespace {

std::optional<QList<MacPoemPoolItem>> readResourcePool(const MacWidgetSources& sources) {
    // The first path that exists wins. Later paths are not tried, even when that file cannot be
    // read or holds no valid pool.
    for (const QString& path : sources.resourceFiles) {
        if (!QFile::exists(path))
            continue;
        const auto bytes = readWhole(path);
        if (!bytes)
            return std::nullopt;
        return MacPoemPoolItem::listFromJson(*bytes);
    }
    return std::nullopt;
}

QDate localDate(const QDateTime& moment) {
    return moment.toLocalTime().date();
}

std::optional<MacPoemPoolItem> resourceItemFor(const QDateTime& date,
                                               const std::optional<QList<MacPoemPoolItem>>& pool) {
    if (!pool || pool->isEmpty())
        return std::nullopt;
    // The pool is cycled by day of year. Day 1 gives index 0; with 30 items, day 40 gives (40 - 1)
    // % 30 = 9. An invalid date has day of year 0 and is treated as day 1.
    const int dayOfYear = localDate(date).dayOfYear();
    const qsizetype k = dayOfYear > 0 ? dayOfYear : 1;
    return pool->at((k - 1) % pool->size());
}

// Both sources read once, so every entry of a timeline comes from the same
// payload even if the host replaces the store in the middle.
struct LoadedSources {
    std::optional<MacWidgetPayload> payload;
    std::optional<QList<MacPoemPoolItem>> resource;
};

LoadedSources loadSources(const MacWidgetSources& sources) {
    LoadedSources loaded;
    // A store that cannot be read or decoded leaves `payload` unset; the bundled pool is read
    // either way.
    if (const auto text = readMacWidgetPayloadText(sources.storeFile))
        loaded.payload = MacWidgetPayload::decode(*text);
    loaded.resource = readResourcePool(sources);
    return loaded;
}

bool hasLines(const std::optional<QStringList>& lines) {
    // An empty list counts as absent, so an empty `lines` never blanks out lines from a lower
    // source.
    return lines && !lines->isEmpty();
}

MacDailyPoemEntry entryFor(const QDateTime& date, const LoadedSources& loaded) {
    // Each field starts from the bundled item for the day and falls back to the built-in poem.
    // macBuiltInPoem sets all of its fields, and the dereferences below rely on that.
    const MacPoemPoolItem builtIn = macBuiltInPoem();
    const std::optional<MacPoemPoolItem> bundled = resourceItemFor(date, loaded.resource);
    const MacPoemPoolItem noItem;
    // noItem has no fields set, so without a bundled item every value_or below takes the built-in
    // value.
    const MacPoemPoolItem& b = bundled ? *bundled : noItem;

    MacDailyPoemEntry e;
    e.date = date;
    e.slug = b.slug.value_or(*builtIn.slug);
    e.title = b.title.value_or(*builtIn.title);
    e.author = b.author.value_or(*builtIn.author);
    e.dynasty = b.dynasty.value_or(*builtIn.dynasty);
    e.translation = b.translation.value_or(*builtIn.translation);
    e.lines = hasLines(b.lines) ? *b.lines : *builtIn.lines;
    e.appName = QStringLiteral("青吟阁");
    // Without a payload, the entry keeps the bundled or built-in text and empty colour strings,
    // which the view replaces with scheme colours.
    if (!loaded.payload)
        return e;

    const MacWidgetPayload& p = *loaded.payload;
    // The day key is the local date as yyyy-MM-dd. Pool items match on exact string equality of
    // `date`, and the first match wins.
    const QString day = date.isValid() ? localDate(date).toString(u"yyyy-MM-dd") : QString();
    const MacPoemPoolItem* item = nullptr;
    if (p.pool && !day.isEmpty()) {
        for (const MacPoemPoolItem& candidate : *p.pool) {
            if (candidate.date && *candidate.date == day) {
                item = &candidate;
                break;
            }
        }
    }
    const MacPoemPoolItem& d = item ? *item : noItem;
    // Per field, the order is: the payload item dated for this day, then the payload's top-level
    // value, then what the bundled or built-in poem gave.
    auto pick = [](const std::optional<QString>& ofDay, const std::optional<QString>& ofTop,
                   const QString& fb) {
        return ofDay ? *ofDay : ofTop ? *ofTop : fb;
    };
    e.slug = pick(d.slug, p.slug, e.slug);
    e.title = pick(d.title, p.title, e.title);
    e.author = pick(d.author, p.author, e.author);
    e.dynasty = pick(d.dynasty, p.dynasty, e.dynasty);
    e.translation = pick(d.translation, p.translation, e.translation);
    // Lines follow the same order but skip empty lists, as hasLines does above.
    if (hasLines(d.lines))
        e.lines = *d.lines;
    else if (hasLines(p.lines))
        e.lines = *p.lines;
    e.appName = p.appName.value_or(e.appName);
    // A colour absent from the payload becomes an empty string; macColorFromHex rejects it, and
    // the view then uses its scheme fallback.
    e.bgHex = p.bgHex.value_or(QString());
    e.surfaceHex = p.surfaceHex.value_or(QString());
    e.fgHex = p.fgHex.value_or(QString());
    e.mutedHex = p.mutedHex.value_or(QString());
    e.accentHex = p.accentHex.value_or(QString());
    return e;
}

} // namespace

MacPoemPoolItem macBuiltInPoem() {
    MacPoemPoolItem p;
    // Every field is set, which entryFor relies on when it dereferences these optionals.
    p.slug = QStringLiteral("jingyesi");
    p.title = QStringLiteral("静夜思");
    p.author = QStringLiteral("李白");
    p.dynasty = QStringLiteral("唐");
    p.lines =
        QStringList{QStringLiteral("床前明月光，疑是地上霜。"), QStringLiteral("举头望明月，低头思故乡。")};
    p.translation = QStringLiteral("明亮的月光洒在床前的窗户纸上，好像地上泛起了一层白霜。");
    return p;
}

std::optional<MacPoemPoolItem> loadMacBundledDailyPoem(const QDateTime& date,
                                                       const MacWidgetSources& sources) {
    // The resource files are read on each call; nothing is shared between calls, unlike in
    // timeline().
    return resourceItemFor(date, readResourcePool(sources));
}

MacDailyPoemEntry loadMacDailyEntry(const QDateTime& date, const MacWidgetSources& sources) {
    return entryFor(date, loadSources(sources));
}

// ---- Timeline ----------------------------------------------------------------------------------

VelmoMacTimelineProvider::VelmoMacTimelineProvider(Clock now, std::optional<MacWidgetSources> sources)
    : m_now(std::move(now)), m_sources(std::move(sources)) {}

QDateTime VelmoMacTimelineProvider::now() const {
    // An injected clock replaces the system time and fixes the moment used for the entries.
    return m_now ? m_now() : QDateTime::currentDateTime();
}

MacWidgetSources VelmoMacTimelineProvider::sources() const {
    // Without injected sources, the system paths are resolved again on each call.
    return m_sources ? *m_sources : MacWidgetSources::system();
}

MacDailyPoemEntry VelmoMacTimelineProvider::placeholder() const {
    return loadMacDailyEntry(now(), sources());
}

void VelmoMacTimelineProvider::getSnapshot(
    const std::function<void(const MacDailyPoemEntry&)>& completion) const {
    completion(placeholder());
}

void VelmoMacTimelineProvider::getTimeline(const std::function<void(const MacTimeline&)>& completion) const {
    completion(timeline());
}

MacTimeline VelmoMacTimelineProvider::timeline() const {
    const QDateTime start = now();
    // Sources are loaded once here and shared by all entries, as LoadedSources describes.
    const LoadedSources loaded = loadSources(sources());
    MacTimeline t;
    t.entries.push_back(entryFor(start, loaded));
    const QDate today = localDate(start);
    // The timeline holds one entry for `start` itself, then one for the start of each of the next
    // six local days: at most seven in all.
    for (int i = 1; i <= 6; ++i) {
        const QDateTime midnight = today.addDays(i).startOfDay();
        // startOfDay can yield an invalid time; such a day is skipped rather than given an entry
        // with an invalid date.
        if (!midnight.isValid())
            continue;
        t.entries.push_back(entryFor(midnight, loaded));
    }
    // The reload time is fixed at six hours after `start`, whatever dates the entries cover.
    t.reloadAfter = start.addSecs(6 * 3600);
    return t;
}

// ---- The widget ------------------------------------------------------------------------------------

QSize macWidgetSize(MacWidgetFamily family) {
    switch (family) {
    case MacWidgetFamily::small:
        return {170, 170};
    case MacWidgetFamily::medium:
        return {364, 170};
    case MacWidgetFamily::large:
        return {364, 382};
    }
    // This is reached only for an enum value outside the three cases; it falls back to the small
    // size.
    return {170, 170};
}

QString macWidgetFamilyName(MacWidgetFamily family) {
    switch (family) {
    case MacWidgetFamily::small:
        return QStringLiteral("small");
    case MacWidgetFamily::medium:
        return QStringLiteral("medium");
    case MacWidgetFamily::large:
        return QStringLiteral("large");
    }
    return QStringLiteral("small");
}

std::optional<MacWidgetFamily> macWidgetFamilyFromName(const QString& name) {
    // Matching is exact and case-sensitive against the names above; an unknown name gives nothing.
    for (MacWidgetFamily f : VelmoMacDailyWidget::supportedFamilies()) {
        if (macWidgetFamilyName(f) == name)
            return f;
    }
    return std::nullopt;
}

QString VelmoMacDailyWidget::kind() {
    return QStringLiteral("VelmoMacDailyWidget");
}

QString VelmoMacDailyWidget::displayName() {
    return QStringLiteral("每日一诗 · 青吟阁");
}

QString VelmoMacDailyWidget::description() {
    return QStringLiteral("每日品读一首经典古诗词，自动跟随 App 皮肤配色，离线可用。");
}

QList<MacWidgetFamily> VelmoMacDailyWidget::supportedFamilies() {
    return {MacWidgetFamily::small, MacWidgetFamily::medium, MacWidgetFamily::large};
}

// ---- Colours ------------------------------------------------------------------------------------------

QColor macColorFromHex(const QString& text, const QColor& fallback) {
    // Code points, not UTF-16 units: a letter outside the BMP at an end is kept
    // and then counts as one character.
    const QList<uint> cps = text.toUcs4();
    // b and e bound the span left after trimming. Leading and trailing code points that are
    // neither letters nor digits, such as '#' or spaces, are skipped.
    qsizetype b = 0;
    qsizetype e = cps.size();
    while (b < e && !QChar::isLetterOrNumber(char32_t(cps.at(b))))
        ++b;
    while (e > b && !QChar::isLetterOrNumber(char32_t(cps.at(e - 1))))
        --e;
    // Exactly six characters must remain. '#1E1C1A' passes, while '#fff', '0xFFFFFF' (eight
    // characters) and an empty string all return the fallback.
    if (e - b != 6)
        return fallback;
    uint rgb = 0;
    for (qsizetype i = b; i < e; ++i) {
        const uint c = cps.at(i);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = int(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = int(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = int(c - 'A' + 10);
        // A letter or digit inside the span that is not a hex digit, such as 'g', rejects the
        // whole text.
        if (digit < 0)
            return fallback;
        rgb = rgb * 16 + uint(digit);
    }
    // For '1E1C1A', rgb is 0x1E1C1A, which gives red 30, green 28 and blue 26.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

MacWidgetColors macFallbackColors(MacColorScheme scheme) {
    if (scheme == MacColorScheme::dark) {
        // The components come in the same order colors() builds them: background, surface,
        // foreground, muted, accent.
        return {QColor::fromRgbF(0.114f, 0.125f, 0.141f), QColor::fromRgbF(0.153f, 0.169f, 0.188f),
                QColor::fromRgbF(0.925f, 0.937f, 0.953f), QColor::fromRgbF(0.651f, 0.690f, 0.737f),
                QColor::fromRgbF(0.831f, 0.639f, 0.451f)};
    }
    return {QColor::fromRgbF(0.976f, 0.965f, 0.941f), QColor::fromRgbF(1.0f, 0.992f, 0.976f),
            QColor::fromRgbF(0.118f, 0.110f, 0.102f), QColor::fromRgbF(0.431f, 0.396f, 0.357f),
            QColor::fromRgbF(0.722f, 0.231f, 0.165f)};
}

MacWidgetTextSizes macWidgetTextSizes(MacWidgetFamily family) {
    switch (family) {
    case MacWidgetFamily::small:
        // Only the large size has a non-zero last value, and it is also the only size whose layout
        // shows a translation box.
        return {10, 9.5, 16, 12.5, 0};
    case MacWidgetFamily::medium:
        return {11.5, 10.5, 16, 12.5, 0};
    case MacWidgetFamily::large:
        return {11.5, 10.5, 20, 14.5, 11.5};
    }
    return {10, 9.5, 16, 12.5, 0};
}

MacWidgetLayoutMetrics macWidgetLayoutMetrics(MacWidgetFamily family) {
    const bool large = family == MacWidgetFamily::large;
    // The medium size has the height for four lines as well: two would leave its lower half empty.
    return {large ? 8.0 : 5.0, family == MacWidgetFamily::small ? 12.0 : 16.0, large ? 5.0 : 3.0,
            family == MacWidgetFamily::small ? 2 : 4, large};
}

// ---- The view ---------------------------------------------------------------------------------------------

VelmoMacWidgetEntryView::VelmoMacWidgetEntryView(MacDailyPoemEntry entry, MacWidgetFamily family,
                                                 MacColorScheme scheme)
    : m_entry(std::move(entry)), m_family(family), m_scheme(scheme) {}

MacWidgetColors VelmoMacWidgetEntryView::colors() const {
    const MacWidgetColors fb = macFallbackColors(m_scheme);
    return {macColorFromHex(m_entry.bgHex, fb.background), macColorFromHex(m_entry.surfaceHex, fb.surface),
            macColorFromHex(m_entry.fgHex, fb.foreground), macColorFromHex(m_entry.mutedHex, fb.muted),
            macColorFromHex(m_entry.accentHex, fb.accent)};
}

QString VelmoMacWidgetEntryView::headerLeftText() const {
    return m_entry.appName + QStringLiteral(" · 每日一诗");
}

QString VelmoMacWidgetEntryView::headerRightText() const {
    return QStringLiteral("〔") + m_entry.dynasty + QStringLiteral("〕") + m_entry.author;
}

QStringList VelmoMacWidgetEntryView::visibleLines() const {
    // At most maxLines lines are kept: two for small and four otherwise. Extra poem lines are
    // dropped, not wrapped.
    return m_entry.lines.mid(0, macWidgetLayoutMetrics(m_family).maxLines);
}

bool VelmoMacWidgetEntryView::showsTranslation() const {
    // A translation shows only for the large size, and only when there is translation text.
    return macWidgetLayoutMetrics(m_family).translationBox && !m_entry.translation.isEmpty();
}

std::optional<QUrl> VelmoMacWidgetEntryView::link() const {
    // The slug goes into the URL unchanged; when the strict parser rejects the result, the entry
    // has no link.
    const QUrl url(QStringLiteral("velmo://poem/") + m_entry.slug, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QColor VelmoMacWidgetEntryView::containerBackground() const {
    // The light scheme's background is the fallback here, whatever m_scheme is.
    return macColorFromHex(m_entry.bgHex, macFallbackColors(MacColorScheme::light).background);
}

namespace {

class TextMeasure {
public:
    explicit TextMeasure(const QPaintDevice* device) : m_device(device) {
        // Without a device, or with a non-positive DPI, 96 DPI is assumed when pixel sizes are
        // converted to points.
        m_dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    }

    // Sizes are in logical pixels; the font's point size is whatever gives that on the device.
    QFont font(qreal px, QFont::Weight weight) const {
        QFont f;
        // A Latin face first keeps spaces and " · " narrow; Han text falls through to the CJK face.
        f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC"),
                       QStringLiteral("Source Han Sans SC"), QStringLiteral("sans-serif")});
        // For example, 16 px is 12 pt at 96 DPI and 8 pt at 144 DPI.
        f.setPointSizeF(px * 72.0 / m_dpi);
        f.setWeight(weight);
        return f;
    }

    QFontMetricsF metrics(const QFont& f) const {
        // Measuring against the paint device keeps widths in step with what paint() draws on it.
        return m_device ? QFontMetricsF(f, m_device) : QFontMetricsF(f);
    }

    // One line that shrinks down to `minScale` before it is cut with an ellipsis.
    MacWidgetText fitted(const QString& text, qreal px, QFont::Weight weight, qreal minScale,
                         qreal width) const {
        MacWidgetText t;
        t.scale = 1;
        t.font = font(px, weight);
        qreal advance = metrics(t.font).horizontalAdvance(text);
        // advance > 0 guards the division below.
        if (advance > width && advance > 0) {
            // The first guess is the width ratio, rounded down to hundredths and never below
            // minScale: text 180 px wide in 150 px gives 0.83.
            t.scale = std::max(minScale, std::floor(width / advance * 100.0) / 100.0);
            for (;;) {
                t.font = font(px * t.scale, weight);
                advance = metrics(t.font).horizontalAdvance(text);
                // The loop stops when the text fits or the scale has reached minScale; otherwise
                // it shrinks by 0.01 and measures again.
                if (advance <= width || t.scale <= minScale)
                    break;
                t.scale = std::max(minScale, t.scale - 0.01);
            }
        }
        const QFontMetricsF fm = metrics(t.font);
        // Text still too wide at minScale is cut with an ellipsis. The rect spans the full width
        // and one font height, and the caller moves it into place.
        t.text = advance > width ? fm.elidedText(text, Qt::ElideRight, width) : text;
        t.rect = QRectF(0, 0, width, fm.height());
        return t;
    }

    // Wrapped to `width`, at most `maxLines`, the last one cut when more text follows.
    QList<MacWidgetText> wrapped(const QString& text, const QFont& f, qreal width, int maxLines) const {
        QList<MacWidgetText> out;
        const QFontMetricsF fm = metrics(f);
        // QTextLayout takes a non-const device pointer; it is used here only for layout.
        QTextLayout layout(text, f, const_cast<QPaintDevice*>(m_device));
        QTextOption option;
        // Wrapping prefers word boundaries but breaks anywhere, which text without spaces needs.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QPair<int, int>> spans;
        // All lines are created first, so the total count is known before deciding which line gets
        // the ellipsis.
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            spans.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        for (qsizetype i = 0; i < spans.size() && i < maxLines; ++i) {
            MacWidgetText t;
            t.font = f;
            // Only the maxLines-th line is cut, and only when more lines follow; it takes all the
            // remaining text and elides it to one line.
            const bool last = i == maxLines - 1 && spans.size() > maxLines;
            const QString part = last ? text.mid(spans[i].first) : text.mid(spans[i].first, spans[i].second);
            // Each piece is trimmed, so spaces at a wrap point are not drawn.
            t.text = last ? fm.elidedText(part.trimmed(), Qt::ElideRight, width) : part.trimmed();
            // Line rects use lineSpacing rather than height, so stacked lines keep the font's
            // leading.
            t.rect = QRectF(0, 0, width, fm.lineSpacing());
            out.append(t);
        }
        return out;
    }

private:
    const QPaintDevice* m_device;
    qreal m_dpi;
};

} // namespace

MacWidgetBody VelmoMacWidgetEntryView::body(const QPaintDevice* device) const {
    const TextMeasure measure(device);
    // Every rect is in widget coordinates from the top-left, and y moves down as each block is
    // placed.
    const QSizeF size = macWidgetSize(m_family);
    const MacWidgetTextSizes sizes = macWidgetTextSizes(m_family);
    const MacWidgetLayoutMetrics m = macWidgetLayoutMetrics(m_family);
    const MacWidgetColors c = colors();

    MacWidgetBody b;
    // The outline is inset 7 px on each side from the full widget size.
    b.outline = QRectF(QPointF(0, 0), size).adjusted(7, 7, -7, -7);
    const qreal x = m.columnInset;
    const qreal width = size.width() - 2 * m.columnInset;
    qreal y = m.columnInset;

    // Header: both sides keep their text while it fits; otherwise the longer one gives way.
    {
        const qreal gap = 8;
        MacWidgetText& left = b.headerLeft;
        MacWidgetText& right = b.headerRight;
        left.font = measure.font(sizes.headerLeft, QFont::Bold);
        right.font = measure.font(sizes.headerRight, QFont::DemiBold);
        const QFontMetricsF lm = measure.metrics(left.font);
        const QFontMetricsF rm = measure.metrics(right.font);
        const qreal lw = lm.horizontalAdvance(headerLeftText());
        const qreal rw = rm.horizontalAdvance(headerRightText());
        // room never goes below zero.
        const qreal room = std::max<qreal>(0, width - gap);
        qreal leftWidth = lw;
        qreal rightWidth = rw;
        // When both sides do not fit, a side that needs at most half the room keeps its full width
        // and the other gets the rest. With room 138, lw 90 and rw 60, the left side is cut to 78.
        // If both need more than half, each gets half.
        if (lw + rw > room) {
            if (rw <= room / 2) {
                leftWidth = room - rw;
            } else if (lw <= room / 2) {
                rightWidth = room - lw;
            } else {
                leftWidth = room / 2;
                rightWidth = room / 2;
            }
        }
        // Both sides share the taller line height, so they sit on one row.
        const qreal h = std::max(lm.height(), rm.height());
        left.text = lm.elidedText(headerLeftText(), Qt::ElideRight, leftWidth);
        left.rect = QRectF(x, y, leftWidth, h);
        left.color = c.accent;
        left.flags = Qt::AlignLeft | Qt::AlignVCenter;
        right.text = rm.elidedText(headerRightText(), Qt::ElideRight, rightWidth);
        // The right rect ends at the column's right edge.
        right.rect = QRectF(x + width - rightWidth, y, rightWidth, h);
        right.color = c.muted;
        right.flags = Qt::AlignRight | Qt::AlignVCenter;
        y += h + m.columnSpacing;
    }

    // The title may shrink to 75% before it is elided; poem lines below may shrink to 65%.
    b.title = measure.fitted(m_entry.title, sizes.title, QFont::Bold, 0.75, width);
    b.title.rect.moveTo(x, y);
    b.title.color = c.foreground;
    b.title.flags = Qt::AlignHCenter | Qt::AlignVCenter;
    y += b.title.rect.height() + m.columnSpacing;

    const QStringList lines = visibleLines();
    if (!lines.isEmpty()) {
        QColor lineColor = c.foreground;
        // Poem lines are drawn slightly translucent over the background.
        lineColor.setAlphaF(0.92f);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            MacWidgetText t = measure.fitted(lines.at(i), sizes.lines, QFont::Medium, 0.65, width);
            t.rect.moveTo(x, y);
            t.color = lineColor;
            t.flags = Qt::AlignHCenter | Qt::AlignVCenter;
            // Line spacing goes between lines only, not after the last; column spacing then
            // follows the whole block.
            y += t.rect.height() + (i + 1 < lines.size() ? m.lineSpacing : 0);
            b.lines.append(t);
        }
        y += m.columnSpacing;
    }

    if (showsTranslation()) {
        const qreal margin = 8;
        const QFont f = measure.font(sizes.translation, QFont::Normal);
        // The translation gets at most three lines, wrapped inside an 8 px margin on each side.
        QList<MacWidgetText> wrapped = measure.wrapped(m_entry.translation, f, width - 2 * margin, 3);
        qreal ty = y + margin;
        for (MacWidgetText& t : wrapped) {
            t.rect.moveTo(x + margin, ty);
            t.color = c.muted;
            t.flags = Qt::AlignHCenter | Qt::AlignVCenter;
            ty += t.rect.height();
        }
        // The box height covers the lines plus the margins above and below; with no wrapped lines
        // it is just the two margins.
        b.translationBox = QRectF(x, y, width, ty + margin - y);
        b.translationLines = wrapped;
    }
    return b;
}

void VelmoMacWidgetEntryView::paint(QPainter& painter) const {
    const MacWidgetColors c = colors();
    // Layout is measured on the painter's own device, so the metrics match the drawing.
    const MacWidgetBody b = body(painter.device());
    const QRectF all(QPointF(0, 0), QSizeF(macWidgetSize(m_family)));

    // save and restore leave the caller's painter state as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(all, c.background);

    QColor outline = c.accent;
    outline.setAlphaF(0.28f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Shifting the 1 px pen half a pixel inward centres the stroke on pixel rows.
    painter.drawRoundedRect(b.outline.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    auto draw = [&painter](const MacWidgetText& t) {
        painter.setFont(t.font);
        painter.setPen(t.color);
        // Every text is drawn as a single line; the translation was split into lines beforehand.
        painter.drawText(t.rect, t.flags | Qt::TextSingleLine, t.text);
    };
    draw(b.headerLeft);
    draw(b.headerRight);
    draw(b.title);
    for (const MacWidgetText& t : b.lines)
        draw(t);
    if (b.translationBox) {
        QColor surface = c.surface;
        surface.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(surface);
        // The box is filled before its lines are drawn, so the text lands on top.
        painter.drawRoundedRect(*b.translationBox, 8, 8);
        for (const MacWidgetText& t : b.translationLines)
            draw(t);
    }
    painter.restore();
}

} // namespace velmo::widget
