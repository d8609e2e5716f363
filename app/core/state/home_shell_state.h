#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/services/prefs_service.h"
#include "app/core/services/tts_service.h"
#include "app/core/services/tts_text.h"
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

// The four category filters a poem's tags set and the sidebar chips remove.
enum class CategoryFilter { dynasty, author, theme, emotion };

// The narrowest window that still gets the desktop layout.
inline constexpr int kDesktopMinWidth = 900;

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
    VelmoTtsService _tts;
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

    // The quick-code toggle only makes sense where Cangjie is shown to a
    // Hong Kong reader.
    bool quickToggleShown() const;
    // The value a category filter holds, if set.
    const std::optional<QString>& categoryFilter(CategoryFilter which) const;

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
    // The previous (-1) or next (+1) poem of the filtered list, clamped.
    void selectAdjacentPoem(int step);
    void setEraFilter(const QString& era);
    void setSearchScope(const QString& scope);
    // A tag of the current poem narrows the library to its value.
    void applyCategoryFromPoem(CategoryFilter which);
    void removeCategoryFilter(CategoryFilter which);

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

    // True once per new offset: the caller then scrolls it into view. Not a
    // state change the screen redraws for.
    bool claimAutoScroll(int offset);

    // The screen goes away: results still in flight are dropped.
    void dispose();
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void changed();
    // Emitted once, when start-up has finished or failed.
    void loaded();

private:
    void fail(const QString& message);
    void inspectFirstCharacters(const Poem& poem);
    void saveAnnotationToggles() const;
    void stopReadAloud();
    std::optional<QString>& categoryFilterRef(CategoryFilter which);

    VelmoSkin m_skin;
    bool m_disposed = false;
};

} // namespace velmo
