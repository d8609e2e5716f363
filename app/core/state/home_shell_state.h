#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/services/prefs_service.h"
#include "app/core/theme/app_themes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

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
    // The version label of the corpus in use ("bundled" when nothing is saved).
    std::function<QString()> savedCorpusVersion;
    // Builds the search index once the corpus is chosen.
    std::function<void(class HomeShellState&)> buildSearchIndex;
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
    QString _corpusVersion = QStringLiteral("bundled");
    bool _corpusChecking = false;
    std::optional<QString> _corpusStatus;
    CharLexicon _lexicon;
    QList<LocaleItem> _locales;
    LocaleItem _activeLocale;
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
    std::optional<QString> _notesRequestKey;
    bool _notesLoading = false;
    bool _followSystemLocale = true;
    QString _ttsDialect = QStringLiteral("zh-CN");
    AudioManifest _audioManifest;
    std::optional<CharAnnotation> _inspectedChar;
    QString _inspectedPhrase;
    bool _loading = true;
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
    QList<Poem> filteredPoems() const;
    // The poem at the selected index of the filtered list, else the first poem.
    std::optional<Poem> currentPoem() const;
    ShellLayout layoutFor(int windowWidth) const;

    // ---- operations ----
    QCoro::Task<> _loadData();
    // The screen goes away: results still in flight are dropped.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // ---- window, page title, mini window and daily poem (home_shell_window.cpp) ----
    QCoro::Task<> _toggleMiniWindowMode(bool mini);
    QCoro::Task<> _toggleMiniPinned();
    QString _pageTitleFor(const Poem& poem, const LocaleItem& locale) const;
    // Also called when the notes of the poem on screen arrive: their title can change the page title.
    void _syncPageIdentity(const Poem& poem, const LocaleItem& locale);
    void _selectPoemAndRead(const Poem& poem, const LocaleItem& locale, const QList<Poem>& list);
    // The mini window's previous (-1) and next (+1) over the list it shows.
    void stepPoem(int delta, const QList<Poem>& list);
    void _openPoemBySlug(const QString& slug);
    // The host's Settings menu command.
    void _openSettingsRequested();

Q_SIGNALS:
    void changed();
    // The user asked for the settings dialog (only while shown and loaded).
    void settingsRequested();
    // Emitted once, when start-up has finished or failed.
    void loaded();

private:
    void fail(const QString& message);
    void installDesktopIntegration();

    VelmoSkin m_skin;
    bool m_disposed = false;
};

} // namespace velmo
