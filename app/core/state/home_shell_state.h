#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/services/prefs_service.h"
#include "app/core/services/tts_service.h"
#include "app/core/services/tts_text.h"
#include "app/core/state/clauses.h"
#include "app/core/state/poem_texts.h"
#include "app/core/state/search_index.h"
#include "app/core/theme/app_themes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace velmo {

struct LatinKeySlot;

enum class ShellLayout { loading, failed, mini, desktop, narrow };

// The narrowest window that still gets the desktop layout.
inline constexpr int kDesktopMinWidth = 900;

// The title and author of a poem's fetched notes, as far as they are cached.
struct CachedNotesHeading {
    QString title;
    QString author;
};

// Steps of start-up that other subsystems own. Each is optional: when one is
// not set, start-up goes on as if that subsystem had nothing to contribute.
struct HomeShellHooks {
    // The corpus of the last update, if one is cached.
    std::function<QCoro::Task<std::optional<QList<Poem>>>()> loadCachedPoems;
    // The first poems of a large cached corpus, shown while loadCachedPoems
    // reads the whole; nothing when the cache is small or missing.
    std::function<QCoro::Task<std::optional<QList<Poem>>>()> loadCachedHead;
    // The version label of the corpus in use ("bundled" when nothing is saved).
    std::function<QString()> savedCorpusVersion;
    // Tells the host which poem is on screen.
    std::function<void(const Poem&, const LocaleItem&)> syncPageIdentity;
    // Hands the poem of the day to the desktop widget.
    std::function<void(const QList<Poem>&, const LocaleItem&, VelmoSkin)> syncDailyWidget;
    // After start-up: deep links and the silent corpus check.
    std::function<void(class HomeShellState&)> afterStartup;
    // The cached notes heading of a poem (slug, locale code), read synchronously.
    std::function<std::optional<CachedNotesHeading>(const QString&, const QString&)> cachedNotesHeading;
};

// Everything the main screen shows. Views read the fields and listen to
// changed(); only the operations below write them, each emitting one changed().
class HomeShellState : public QObject {
    Q_OBJECT
public:
    explicit HomeShellState(VelmoSkin skin = VelmoSkin::ricePaper, QObject* parent = nullptr);
    ~HomeShellState() override;

    HomeShellHooks hooks;

    // ---- fields (defaults are those of a new screen) ----
    QList<Poem> _poems;
    SearchIndex _searchIndex;
    // Memo of _filteredSelection for the signature in _filteredCacheKey.
    mutable std::optional<PoemSelection> _filteredCache;
    mutable QString _filteredCacheKey;
    // From this many poems on, a new query is searched on a worker and the
    // list changes once its result is in; smaller corpora are searched at once.
    qsizetype _searchOnWorkerFrom = 20'000;
    // Pinyin and English keys for queries in Latin letters, built on the first
    // such query and again when the corpus or the cached notes change.
    mutable std::shared_ptr<const latin::Index> _latinKeys;
    mutable qsizetype _latinKeysNotes = -1;
    QTimer* _searchDebounce = nullptr; // set while a search waits for the typing to pause
    QString _searchText;               // the search box's own text, ahead of _searchQuery while typing
    QString _corpusVersion = QStringLiteral("bundled");
    bool _corpusChecking = false;
    std::optional<QString> _corpusStatus;
    CharLexicon _lexicon;
    QList<LocaleItem> _locales;
    LocaleItem _activeLocale;
    // While loading: the interface language the loaded screen will open in,
    // once known, so the screen can be styled in its fonts meanwhile.
    std::optional<LocaleItem> _upcomingLocale;
    const LocaleItem& localeToPrepare() const {
        return _loading && _upcomingLocale ? *_upcomingLocale : _activeLocale;
    }
    int _selectedIndex = 0;
    int _mobileTab = 0;
    int _mobileSegment = 0;
    double _bodyFontSize = 15.5;
    QString _eraFilter = QStringLiteral("全部");
    std::optional<QString> _dynastyFilter;
    std::optional<QString> _themeFilter;
    std::optional<QString> _emotionFilter;
    std::optional<QString> _authorFilter;
    QString _searchScope = QStringLiteral("all");
    QString _searchQuery;
    double _poemFontSize = 18.5;
    bool _showPhonetic = true;
    bool _showCangjie = false;
    bool _useQuick = false;
    bool _vertical = false;
    bool _reciteMode = false;
    QSet<QString> _revealedChars;
    BookmarkSet _bookmarks;
    int _lastAutoScrollOffset = -1;
    VelmoTtsService _tts;
    std::optional<QString> _notesRequestKey;
    bool _notesLoading = false;
    bool _followSystemLocale = true;
    QString _ttsDialect = QStringLiteral("zh-CN");
    AudioManifest _audioManifest;
    std::optional<CharAnnotation> _inspectedChar;
    QString _inspectedPhrase;
    bool _loading = true;
    // Only the first poems of a large corpus are in; the rest is being parsed
    // and joins them in one change.
    bool _corpusIncomplete = false;
    bool _miniMode = false;
    bool _miniPinned = true;

    // Why start-up could not finish: which file and what went wrong. The
    // screen shows it instead of loading forever.
    std::optional<QString> _loadError;

    // ---- parameters given by the root ----
    VelmoSkin skin() const { return m_skin; }
    // The root re-creates the screen with a new skin; the state lives on.
    void setSkin(VelmoSkin skin);

    // ---- derived ----
    // The poems the filters and the committed query leave, ranked when there is a query.
    QList<Poem> _filteredPoems() const;
    // The same list as positions in the corpus: what views and operations read.
    PoemSelection _filteredSelection() const;
    // The first line of poem that contains the committed query.
    std::optional<QString> _matchedSnippet(const Poem& poem, const LocaleItem& locale) const;
    static SearchIndex _buildSearchIndex(const QList<Poem>& poems) { return buildSearchIndex(poems); }
    // Pinyin and English keys: the corpus's translations and the notes cached so far.
    static latin::Index _buildLatinKeys(const QList<Poem>& poems, const CharLexicon& lexicon,
                                        const QHash<QString, PoemNotesResult>& notes);
    static QList<MobileClause> _splitMobileClausesWithOffsets(const QStringList& lines,
                                                              const QList<int>& lineStarts) {
        return splitMobileClausesWithOffsets(lines, lineStarts);
    }
    // Address language, saved code, the system's languages, "en" (see locale_detection.h).
    static QString _detectLocaleCode(const QList<LocaleItem>& catalogue,
                                     const std::optional<QString>& addressLanguage,
                                     const std::optional<QString>& savedCode);
    // The poem at the selected index of the filtered list, else the first poem.
    std::optional<Poem> currentPoem() const;
    ShellLayout layoutFor(int windowWidth) const;
    // The texts the reading views show for poem: the cached notes of the
    // locale where they have a value, the corpus otherwise. Never fetches.
    PoemTexts _displayedTexts(const Poem& poem, const LocaleItem& locale) const;
    // The notes of the poem on screen are being fetched and none are cached yet.
    bool notesBusy() const;

    // The quick-code toggle only makes sense where Cangjie is shown to a
    // Hong Kong reader.
    bool quickToggleShown() const;

    // ---- operations ----
    QCoro::Task<> _loadData();
    // The text read aloud for a poem and where each line starts in it.
    PoemSpokenData _buildPoemSpokenData(const Poem& poem, const LocaleItem& locale) const {
        return buildPoemSpokenData(poem, locale);
    }

    // ---- library and reading (each emits one changed()) ----
    // A tap on a row of the desktop library: stops reading, makes the row
    // current and puts the start of its first line into the inspector.
    void selectLibraryRow(int row);
    // Makes poem current from a list it was picked from; a poem the list
    // does not hold resets filters and query and is found in the corpus.
    void _selectPoemAndRead(const Poem& poem, const LocaleItem& locale, const QList<Poem>& list);
    void _selectPoemAndRead(const Poem& poem, const LocaleItem& locale, const PoemSelection& list);
    // The previous (-1) or next (+1) poem of the filtered list, clamped.
    void selectAdjacentPoem(int step);

    void setShowPhonetic(bool on);
    void setShowCangjie(bool on);
    void setUseQuick(bool on);
    void setVertical(bool on);
    void setReciteMode(bool on);
    // A tap on a desktop cell, by line and character (grapheme) index.
    void tapDesktopCell(bool verticalLayout, int line, int index);
    // "A+" (+1) and "A-" (-1) of the translation panel.
    void stepPoemFontSize(int direction);
    void toggleBookmark();
    // An item of the toolbar's read-aloud menu: "dialect:<code>" reads the
    // poem in that dialect (and keeps it), "trans" reads the translation,
    // "stop" stops.
    void chooseReadAloud(const QString& value);
    // Ends whatever is being read.
    void stopReadAloud();

    // True once per new offset: the caller then scrolls it into view. Not a
    // state change the screen redraws for.
    bool claimAutoScroll(int offset);

    // Asks for the notes of a poem in a locale, once per pair; the fetch starts
    // after the current frame. Runs on every change of the state.
    void _ensureNotesLoaded(const Poem& poem, const LocaleItem& locale);
    // Checks the service for a newer corpus; silent at start-up, forced and
    // reporting from the settings page.
    QCoro::Task<> _checkCorpusOta(bool silent);
    // Where notes come from (the app's shared service unless a test sets one).
    PoemNotesService& notesService() const;
    void setNotesService(PoemNotesService* service) { m_notes = service; }
    // The screen goes away: results still in flight are dropped.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // Every edit of the search box; the query follows once typing pauses.
    void _onSearchChanged(const QString& text);
    // Commits text as the query without waiting for typing to pause.
    void _searchNow(const QString& text);
    // A search of a large corpus is under way on a worker.
    bool _searchRunning() const { return m_searchesInFlight > 0; }
    // Dynasty, theme, emotion and author filters off; era, scope and query stay.
    void _clearCategoryFilters();
    void _setEraFilter(const QString& era);
    void _setSearchScope(const QString& scope);
    // A tag of the current poem tapped: filter by it (narrow layout: and show the library).
    void _filterByPoemTag(CategoryFilter filter, const Poem& poem, bool narrowLayout);
    // A filter's removal chip; the desktop sidebar resets the selection, the narrow library does not.
    void _removeCategoryFilter(CategoryFilter filter, bool resetSelection);

    // ---- narrow layout (home_shell_narrow.cpp) ----
    // The bottom navigation: 0 reading, 1 library, 2 bookmarks, 3 settings.
    void setMobileTab(int tab);
    // The translation card's switch: 0 translation, 1 appreciation and notes.
    void setMobileSegment(int segment);
    // "A+" (+1) and "A-" (-1) of the narrow translation card.
    void stepBodyFontSize(int direction);
    // A tap on a narrow cell, by row (clause, or line when vertical) and character index.
    void tapMobileCell(bool verticalLayout, int row, int index);
    // The remove button of the bookmarks tab.
    void removeBookmark(const QString& id);
    // The bookmarked poems of the corpus, in corpus order.
    QList<Poem> bookmarkedPoems() const;

    // ---- window, page title, mini window and daily poem (home_shell_window.cpp) ----
    QCoro::Task<> _toggleMiniWindowMode(bool mini);
    QCoro::Task<> _toggleMiniPinned();
    QString _pageTitleFor(const Poem& poem, const LocaleItem& locale) const;
    // Also called when the notes of the poem on screen arrive: their title can change the page title.
    void _syncPageIdentity(const Poem& poem, const LocaleItem& locale);
    // The mini window's previous (-1) and next (+1) over the list it shows.
    void stepPoem(int delta, const PoemSelection& list);
    // The mini window's read button: pauses while playing, resumes when
    // paused, otherwise reads the poem on screen in the read-aloud dialect.
    void miniReadAloud();
    void _openPoemBySlug(const QString& slug);
    // The host's Settings menu command.
    void _openSettingsRequested();

    // ---- share card (home_shell_share.cpp) ----
    // The toolbar's or the narrow header's share button: asks the screen for
    // the share card dialog of the current poem (only while shown and loaded).
    void _openShareRequested();

    // ---- interface language and settings page (home_shell_locale.cpp, home_shell_settings.cpp) ----
    // Makes item the interface language: stops reading, applies the locale's
    // defaults in one re-render, tells the host and the widget, saves the choice.
    void _switchLocale(const LocaleItem& item, bool followSystem);
    // The picker's follow-system row: the system's own language, kept as "auto".
    void _followSystemLanguage();
    // The settings page's dialect choice: kept and saved; starts no reading.
    void setTtsDialect(const QString& code);
    // Reads the sample of code's voice in that language; when nothing could
    // be heard, _voicePreviewError says why.
    QCoro::Task<> previewVoice(QString code);
    // Why the last voice preview was not heard; none once one plays.
    std::optional<QString> _voicePreviewError;

Q_SIGNALS:
    void changed();
    // The user asked for the settings dialog (only while shown and loaded).
    void settingsRequested();
    // The user asked for the share card dialog of the current poem.
    void shareRequested();
    // Emitted once, when start-up has finished or failed.
    void loaded();
    // Emitted once during start-up, when _upcomingLocale is settled (left
    // empty when the catalogue could not be read).
    void upcomingLocaleKnown();

private:
    void fail(const QString& message);
    // Replaces the head of a large corpus with the whole once it is parsed
    // (the built-in corpus when the rest of the cache turns out unusable).
    QCoro::Task<> joinWholeCorpus(std::optional<QByteArray> bundledText);
    // A new corpus, its index and list prepared on a worker, in place of the
    // one on screen; the poem on screen stays where the new corpus has it.
    // False when the screen went away meanwhile.
    // With updateVersion, an update from the service (and its status line).
    QCoro::Task<bool> adoptCorpus(QList<Poem> poems, std::optional<QString> updateVersion);
    void installDesktopIntegration();
    void inspectFirstCharacters(const Poem& poem);
    void saveAnnotationToggles() const;
    PoemFilters currentFilters() const;
    void commitSearchQuery(const QString& query);
    void applySearchQuery(const QString& query);
    QCoro::Task<> searchOnWorker(QString query);
    // Ends searches still running: their results would be stale.
    void dropRunningSearches();
    void cancelSearchDebounce();
    void ensureNotesForCurrentPoem();
    // attempt counts the tries after the first: a fetch nothing answered is
    // tried again kNotesRetries times, after 0.5, 1 and 2 seconds.
    static constexpr int kNotesRetries = 3;
    static constexpr int kNotesRetryFirstMs = 500;
    QCoro::Task<> loadNotesAfterFrame(QString key, QString slug, QString code, int attempt = 0);
    // Runs first on every change: another poem on screen ends the reading and
    // moves the inspector to it, whichever operation changed the poem.
    void followCurrentPoem();

    VelmoSkin m_skin;
    QString m_shownPoemId; // the poem the last change left on screen
    bool m_disposed = false;
    QPointer<PoemNotesService> m_notes;
    // Bumped by every new search and corpus: a worker whose number is no
    // longer current stops early and its result is dropped.
    std::shared_ptr<std::atomic<quint64>> m_searchGeneration = std::make_shared<std::atomic<quint64>>(0);
    int m_searchesInFlight = 0;
    // The query the latest search on a worker is for, until its list is in.
    std::optional<QString> m_pendingQuery;
    // Latin keys built by workers, shared between searches of one corpus so
    // that keystrokes in quick succession build them once.
    std::shared_ptr<LatinKeySlot> m_latinSlot;
    // A poem link that named a poem beyond the head of a corpus still loading.
    std::optional<QString> m_slugAfterJoin;
};

} // namespace velmo
