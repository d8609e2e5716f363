#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class QByteArray;
class QJsonValue;
class QPaintDevice;
class QPainter;

namespace velmo::widget {

// ---- Entries and the payload -------------------------------------------------------

// One moment of the timeline: what the widget shows from `date` on.
struct MacDailyPoemEntry {
    QDateTime date;
    QString slug;
    QString title;
    QString author;
    QString dynasty;
    QStringList lines;
    QString translation;
    QString appName;
    QString bgHex;
    QString surfaceHex;
    QString fgHex;
    QString mutedHex;
    QString accentHex;

    bool operator==(const MacDailyPoemEntry&) const = default;
};

// One poem of a pool (the payload's seven days or the bundled resource).
// Absent and null members are both "not given"; a member of the wrong JSON
// type makes the item undecodable.
struct MacPoemPoolItem {
    std::optional<QString> slug;
    std::optional<QString> date; // yyyy-MM-dd
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> dynasty;
    std::optional<QStringList> lines;
    std::optional<QString> translation;

    static std::optional<MacPoemPoolItem> fromJson(const QJsonValue& value);
    // A JSON array of items; nothing when it is not one or any item is undecodable.
    static std::optional<QList<MacPoemPoolItem>> listFromJson(const QByteArray& json);

    bool operator==(const MacPoemPoolItem&) const = default;
};

// The payload the app hands over through the shared store, decoded with the
// same strictness as a pool item: one mistyped member and the whole text is ignored.
struct MacWidgetPayload {
    std::optional<QString> slug;
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> dynasty;
    std::optional<QStringList> lines;
    std::optional<QString> translation;
    std::optional<QString> appName;
    std::optional<QString> bgHex;
    std::optional<QString> surfaceHex;
    std::optional<QString> fgHex;
    std::optional<QString> mutedHex;
    std::optional<QString> accentHex;
    std::optional<QList<MacPoemPoolItem>> pool;

    static std::optional<MacWidgetPayload> decode(const QByteArray& json);
};

// Where the extension looks for its two sources. `system()` is what the
// program uses; tests point both elsewhere.
struct MacWidgetSources {
    QString storeFile;         // the shared group store, one flat JSON object
    QStringList resourceFiles; // candidates for widget_poems.json; the first that exists is used

    static MacWidgetSources system();
};

QString macWidgetStoreSuite(); // K7QX2M4RBN.group.inc.norvex.velmo
QString macWidgetPayloadKey(); // velmo_daily_widget_payload
QString macWidgetStoreFile();  // $XDG_DATA_HOME/<suite>/store.json

// The payload text under the payload key, or nothing when the store is absent,
// unreadable or holds no text there.
std::optional<QByteArray> readMacWidgetPayloadText(const QString& storeFile);

// The resource pool's poem for a date (by day of the year), or nothing.
std::optional<MacPoemPoolItem>
loadMacBundledDailyPoem(const QDateTime& date, const MacWidgetSources& sources = MacWidgetSources::system());

// Always an entry: payload pool day, then payload, then resource pool, then the built-in poem.
MacDailyPoemEntry loadMacDailyEntry(const QDateTime& date,
                                    const MacWidgetSources& sources = MacWidgetSources::system());

// The built-in poem everything else falls back to.
MacPoemPoolItem macBuiltInPoem();

// ---- Timeline --------------------------------------------------------------------------

struct MacTimeline {
    std::vector<MacDailyPoemEntry> entries;
    QDateTime reloadAfter; // ask for a new timeline once this moment has passed
};

class VelmoMacTimelineProvider {
public:
    using Clock = std::function<QDateTime()>;

    // Without a clock the system time is used; without sources the system's,
    // looked up at each request.
    explicit VelmoMacTimelineProvider(Clock now = {}, std::optional<MacWidgetSources> sources = {});

    MacDailyPoemEntry placeholder() const;
    void getSnapshot(const std::function<void(const MacDailyPoemEntry&)>& completion) const;
    void getTimeline(const std::function<void(const MacTimeline&)>& completion) const;

    // Today's entry from now, then one per following midnight, seven in all.
    MacTimeline timeline() const;
    QDateTime now() const;

private:
    MacWidgetSources sources() const;

    Clock m_now;
    std::optional<MacWidgetSources> m_sources;
};

// ---- The widget ---------------------------------------------------------------------------

enum class MacWidgetFamily { small, medium, large };
enum class MacColorScheme { light, dark };

QSize macWidgetSize(MacWidgetFamily family); // 170 × 170, 364 × 170, 364 × 382
QString macWidgetFamilyName(MacWidgetFamily family);
std::optional<MacWidgetFamily> macWidgetFamilyFromName(const QString& name);

struct VelmoMacDailyWidget {
    static QString kind();
    static QString displayName();
    static QString description();
    static QList<MacWidgetFamily> supportedFamilies();
};

// ---- The view --------------------------------------------------------------------------------

// "#1D2024", "1d2024" and " #1D2024 " give that colour; anything that is not
// exactly six hex digits once the ends are stripped gives the fallback.
QColor macColorFromHex(const QString& text, const QColor& fallback);

struct MacWidgetColors {
    QColor background;
    QColor surface;
    QColor foreground;
    QColor muted;
    QColor accent;
};

MacWidgetColors macFallbackColors(MacColorScheme scheme);

// Text sizes in points (one point is one logical pixel here).
struct MacWidgetTextSizes {
    qreal headerLeft;
    qreal headerRight;
    qreal title;
    qreal lines;
    qreal translation; // 0 where no translation is shown
};

struct MacWidgetLayoutMetrics {
    qreal columnSpacing;
    qreal columnInset;
    qreal lineSpacing;
    int maxLines;
    bool translationBox;
};

MacWidgetTextSizes macWidgetTextSizes(MacWidgetFamily family);
MacWidgetLayoutMetrics macWidgetLayoutMetrics(MacWidgetFamily family);

// One drawn piece of the body, in widget coordinates.
struct MacWidgetText {
    QString text; // as drawn: elided when it did not fit
    QRectF rect;
    QFont font;
    QColor color;
    qreal scale = 1; // how far the text was shrunk to fit
    int flags = 0;   // Qt alignment flags for drawText
};

struct MacWidgetBody {
    QRectF outline; // the accent outline's rectangle
    MacWidgetText headerLeft;
    MacWidgetText headerRight;
    MacWidgetText title;
    QList<MacWidgetText> lines;
    std::optional<QRectF> translationBox;
    QList<MacWidgetText> translationLines;
};

class VelmoMacWidgetEntryView {
public:
    VelmoMacWidgetEntryView(MacDailyPoemEntry entry, MacWidgetFamily family, MacColorScheme scheme);

    const MacDailyPoemEntry& entry() const { return m_entry; }
    MacWidgetFamily family() const { return m_family; }
    MacColorScheme colorScheme() const { return m_scheme; }

    MacWidgetColors colors() const;
    QString headerLeftText() const;
    QString headerRightText() const;
    QStringList visibleLines() const;
    bool showsTranslation() const;
    // velmo://poem/<slug>, or nothing when that is not a valid URL.
    std::optional<QUrl> link() const;
    // The colour the container is filled with behind the view, whatever the scheme.
    QColor containerBackground() const;

    // Lays the body out for the family's size, measuring text on `device`.
    MacWidgetBody body(const QPaintDevice* device) const;
    void paint(QPainter& painter) const;

private:
    MacDailyPoemEntry m_entry;
    MacWidgetFamily m_family;
    MacColorScheme m_scheme;
};

} // namespace velmo::widget
