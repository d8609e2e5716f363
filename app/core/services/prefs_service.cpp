/*
 * Typed reads and writes over the preferences store that the engine plugins register, plus the
 * insertion-ordered bookmark set. Each read goes through read<T>, which gives nothing when there
 * is no store, no value, or a value of another type, so callers see one "absent" case. Enums are
 * stored as qint64 and range-checked on the way back, and the three annotation toggles are read
 * all-or-nothing. When no store is registered, writes and removals are dropped without a report.
 */
#include "app/core/services/prefs_service.h"

#include "engine/plugins.h"

namespace velmo {

using engine::PrefValue;

// A duplicate id returns false and leaves the order alone; the list keeps the order and the set
// gives fast lookup, so both must change together.
bool BookmarkSet::insert(const QString& id) {
    if (m_index.contains(id))
        return false;
    m_index.insert(id);
    m_ids.append(id);
    return true;
}

// The set's remove reports whether the id was there; since insert rejects duplicates, the list
// holds it at most once and removeOne takes that one.
bool BookmarkSet::remove(const QString& id) {
    if (!m_index.remove(id))
        return false;
    m_ids.removeOne(id);
    return true;
}

namespace {

// Null when no store is registered; every helper below checks for that.
engine::PreferencesStore* store() {
    return engine::plugins().preferencesStore();
}

// A value of another type reads as nothing, e.g. a QString under a key read as qint64, the same as
// an absent key.
template <typename T> std::optional<T> read(const QString& key) {
    auto* s = store();
    if (!s)
        return std::nullopt;
    const auto v = s->value(key);
    if (!v)
        return std::nullopt;
    if (const T* x = std::get_if<T>(&*v))
        return *x;
    return std::nullopt;
}

// A value that is there but of another type is an error, unlike an absent one.
template <typename T> bool mistyped(const QString& key) {
    auto* s = store();
    if (!s)
        return false;
    const auto v = s->value(key);
    return v && !std::holds_alternative<T>(*v);
}

void write(const QString& key, const PrefValue& value) {
    if (auto* s = store())
        s->setValue(key, value);
}

// Example with count 3: stored 0, 1 or 2 cast to E; 3, -1 or a non-integer value give the
// fallback.
template <typename E> E readEnum(const QString& key, int count, E fallback) {
    const auto v = read<qint64>(key);
    if (!v || *v < 0 || *v >= count)
        return fallback;
    return static_cast<E>(*v);
}

} // namespace

QCoro::Task<std::optional<QString>> LocalPrefs::loadLocaleCode() {
    co_return read<QString>(prefkeys::locale);
}

QCoro::Task<> LocalPrefs::saveLocaleCode(QString code) {
    write(prefkeys::locale, code);
    co_return;
}

QCoro::Task<std::optional<QString>> LocalPrefs::loadTtsDialect() {
    co_return read<QString>(prefkeys::ttsDialect);
}

QCoro::Task<> LocalPrefs::saveTtsDialect(QString dialect) {
    write(prefkeys::ttsDialect, dialect);
    co_return;
}

// Building through insert drops repeated ids in a stored list, keeping the first place each one
// had.
QCoro::Task<BookmarkSet> LocalPrefs::loadBookmarks() {
    BookmarkSet set;
    if (auto ids = read<QStringList>(prefkeys::bookmarks))
        for (const QString& id : *ids)
            set.insert(id);
    co_return set;
}

// Unlike loadBookmarks, this tells an empty saved list (true) from none saved; a value of another
// type counts as none.
QCoro::Task<bool> LocalPrefs::bookmarksSaved() {
    co_return read<QStringList>(prefkeys::bookmarks).has_value();
}

QCoro::Task<> LocalPrefs::saveBookmarks(BookmarkSet bookmarks) {
    write(prefkeys::bookmarks, bookmarks.ids());
    co_return;
}

// If any of the three keys holds a non-bool, all three come back as nothing instead of a mix;
// otherwise each missing key alone is nothing.
QCoro::Task<AnnotationToggles> LocalPrefs::loadAnnotationToggles() {
    const QString keys[] = {prefkeys::showCangjie, prefkeys::showPhonetic, prefkeys::useQuick};
    for (const QString& k : keys)
        if (mistyped<bool>(k))
            co_return AnnotationToggles{};
    co_return AnnotationToggles{read<bool>(prefkeys::showCangjie), read<bool>(prefkeys::showPhonetic),
                                read<bool>(prefkeys::useQuick)};
}

QCoro::Task<> LocalPrefs::saveAnnotationToggles(bool cangjie, bool phonetic, bool quick) {
    write(prefkeys::showPhonetic, phonetic);
    write(prefkeys::showCangjie, cangjie);
    write(prefkeys::useQuick, quick);
    co_return;
}

QCoro::Task<VelmoSkin> LocalPrefs::loadSkin() {
    // An out-of-range or missing value gives ricePaper; saveSkin stores the enum as qint64 so
    // read<qint64> finds it.
    co_return readEnum(prefkeys::skin, kSkinCount, VelmoSkin::ricePaper);
}

QCoro::Task<> LocalPrefs::saveSkin(VelmoSkin skin) {
    write(prefkeys::skin, static_cast<qint64>(skin));
    co_return;
}

QCoro::Task<VelmoAppearanceMode> LocalPrefs::loadAppearanceMode() {
    co_return readEnum(prefkeys::appearance, kAppearanceModeCount, VelmoAppearanceMode::system);
}

QCoro::Task<> LocalPrefs::saveAppearanceMode(VelmoAppearanceMode mode) {
    write(prefkeys::appearance, static_cast<qint64>(mode));
    co_return;
}

std::optional<QString> LocalPrefs::getString(const QString& key) {
    return read<QString>(key);
}

void LocalPrefs::setString(const QString& key, const QString& value) {
    write(key, value);
}

void LocalPrefs::remove(const QString& key) {
    if (auto* s = store())
        s->remove(key);
}

std::optional<QStringList> LocalPrefs::getStringList(const QString& key) {
    return read<QStringList>(key);
}

void LocalPrefs::setStringList(const QString& key, const QStringList& value) {
    write(key, value);
}

// No store gives an empty list.
QStringList LocalPrefs::keys() {
    auto* s = store();
    return s ? s->keys() : QStringList();
}

} // namespace velmo
