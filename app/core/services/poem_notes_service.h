#pragma once

#include "app/core/models/poem_notes_result.h"
#include "app/core/utils/http_fetch.h"
#include "app/core/utils/pending_result.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// Per poem and language notes from the web service: kept in memory for the
// run and in the preferences store across runs. The screens read them only
// through getCachedSync; fetchNotes fills the caches.
class PoemNotesService : public QObject {
    Q_OBJECT
public:
    explicit PoemNotesService(QObject* parent = nullptr);

    // The one the app uses.
    static PoemNotesService& instance();

    // The notes of a poem in a language, or nothing. Never fails. Concurrent
    // calls for one poem and language share one fetch.
    QCoro::Task<std::optional<PoemNotesResult>> fetchNotes(QString slug, QString code);
    // What the memory cache holds for the pair; never fetches.
    std::optional<PoemNotesResult> getCachedSync(const QString& slug, const QString& code) const;
    // How many notes the memory cache holds: grows as notes arrive.
    qsizetype cachedCount() const { return _memCache.size(); }
    // The memory cache as it is now, by requestKey, for readers on other threads.
    QHash<QString, PoemNotesResult> cachedSnapshot() const { return _memCache; }

    static QString notesTitleFor(const QString& code);
    static QString appreciationTitleFor(const QString& code);

    // slug + "|" + code
    static QString requestKey(const QString& slug, const QString& code);
    // The notes address for a poem and language under the service base URL.
    static QString notesUrl(const QString& slug, const QString& code);

    // Time limits of the text fetch; tests shorten them.
    void setFetchLimits(FetchLimits limits) { m_limits = limits; }
    // Whether the last fetch sent to the service came back with no answer at
    // all: the service was not up (yet), or did not answer in time. An answer
    // saying there are no notes is an answer.
    bool lastFetchUnanswered() const { return m_unanswered; }

    // How many notes entries the preferences keep; the least recently used go first.
    static constexpr int kMaxStoredNotes = 300;

private:
    using Pending = PendingResult<std::optional<PoemNotesResult>>;
    QCoro::Task<> runFetch(QString key, QString slug, QString code, std::shared_ptr<Pending> pending);
    QCoro::Task<std::optional<PoemNotesResult>> _doFetch(QString key, QString slug, QString code);

    // A use of the notes of key: remembered now, saved with the next stored note.
    void markUsed(const QString& key);
    // Keeps the newest kMaxStoredNotes entries and saves the order of use.
    void storeAndTrim(const QString& key, const QString& json);

    QHash<QString, PoemNotesResult> _memCache;
    // Request keys of the stored notes, least recently used first; read from
    // the preferences at the first use.
    std::optional<QStringList> m_recency;
    QHash<QString, std::shared_ptr<Pending>> _inflight;
    FetchLimits m_limits;
    bool m_unanswered = false;
};

} // namespace velmo
