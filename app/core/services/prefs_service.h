#pragma once

#include "app/core/theme/app_themes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// Each toggle is nothing when it was never saved; the caller applies defaults.
struct AnnotationToggles {
    std::optional<bool> cangjie;
    std::optional<bool> phonetic;
    std::optional<bool> quick;
};

// An insertion-ordered set of poem ids: saved in the order the user added them.
class BookmarkSet {
public:
    bool contains(const QString& id) const { return m_index.contains(id); }
    bool insert(const QString& id);
    bool remove(const QString& id);
    const QStringList& ids() const { return m_ids; }
    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    bool operator==(const BookmarkSet& o) const { return m_ids == o.m_ids; }

private:
    QStringList m_ids;
    QSet<QString> m_index;
};

// The app's choices kept across runs. Reads never fail (a missing or mistyped
// value gives the default) and writes never report; both go through the
// registered preferences store.
class LocalPrefs {
public:
    static QCoro::Task<std::optional<QString>> loadLocaleCode();
    static QCoro::Task<> saveLocaleCode(QString code);
    static QCoro::Task<std::optional<QString>> loadTtsDialect();
    static QCoro::Task<> saveTtsDialect(QString dialect);
    static QCoro::Task<BookmarkSet> loadBookmarks();
    // Whether a bookmark list was ever saved, an empty one included: the
    // first-run bookmark is for a user who never chose, not one who removed all.
    static QCoro::Task<bool> bookmarksSaved();
    static QCoro::Task<> saveBookmarks(BookmarkSet bookmarks);
    static QCoro::Task<AnnotationToggles> loadAnnotationToggles();
    static QCoro::Task<> saveAnnotationToggles(bool cangjie, bool phonetic, bool quick);
    static QCoro::Task<VelmoSkin> loadSkin();
    static QCoro::Task<> saveSkin(VelmoSkin skin);
    static QCoro::Task<VelmoAppearanceMode> loadAppearanceMode();
    static QCoro::Task<> saveAppearanceMode(VelmoAppearanceMode mode);

    // Plain typed access for the services that keep their own entries
    // (corpus version, cached notes, widget payload).
    static std::optional<QString> getString(const QString& key);
    static void setString(const QString& key, const QString& value);
    static void remove(const QString& key);
    static std::optional<QStringList> getStringList(const QString& key);
    static void setStringList(const QString& key, const QStringList& value);
    // Every key the store holds.
    static QStringList keys();
};

namespace prefkeys {
inline const QString locale = QStringLiteral("velmo_locale");
inline const QString ttsDialect = QStringLiteral("velmo_tts_dialect");
inline const QString bookmarks = QStringLiteral("velmo_bookmarks");
inline const QString showPhonetic = QStringLiteral("velmo_show_phonetic");
inline const QString showCangjie = QStringLiteral("velmo_show_cangjie");
inline const QString useQuick = QStringLiteral("velmo_use_quick");
inline const QString skin = QStringLiteral("velmo_skin");
inline const QString appearance = QStringLiteral("velmo_appearance");
inline const QString corpusOtaVersion = QStringLiteral("velmo_corpus_ota_version");
inline const QString dailyWidgetPayload = QStringLiteral("velmo_daily_widget_payload");
inline const QString notesPrefix = QStringLiteral("velmo_notes_v2_");
// The stored notes' request keys (slug|code), least recently used first.
inline const QString notesRecency = QStringLiteral("velmo_notes_recency");
} // namespace prefkeys

} // namespace velmo
