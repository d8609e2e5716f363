// The main screen's side of the desktop: mini window, page title, poem links,
// the daily poem hand-over and the host's Settings command.
#include "app/core/services/daily_widget_service.h"
#include "app/core/services/desktop_window_service.h"
#include "app/core/services/i18n_extra.h"
#include "app/core/services/window_title_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/text_utils.h"

#include <QPointer>
#include <QRegularExpression>

namespace velmo {

// Each host callback reaches this state through a QPointer, so a callback arriving after the state
// is destroyed does nothing. The daily widget hook captures nothing and forwards straight to the
// service. The deep-link listener is installed only from afterStartup, which gets the state by
// reference and wraps it in its own guard.
void HomeShellState::installDesktopIntegration() {
    QPointer<HomeShellState> self(this);
    WindowTitleService::registerOpenSettingsHandler([self] {
        if (self)
            self->_openSettingsRequested();
    });
    hooks.syncPageIdentity = [self](const Poem& poem, const LocaleItem& locale) {
        if (self)
            self->_syncPageIdentity(poem, locale);
    };
    hooks.syncDailyWidget = [](const QList<Poem>& poems, const LocaleItem& locale, VelmoSkin skin) {
        DailyWidgetService::syncDailyWidget(poems, locale, skin);
    };
    hooks.afterStartup = [](HomeShellState& state) {
        QPointer<HomeShellState> target(&state);
        DailyWidgetService::initDeepLinkListener([target](const QString& slug) {
            if (target)
                target->_openPoemBySlug(slug);
        });
    };
}

// A Settings command from the host is dropped while the state is disposed or still loading; it is
// not queued for later.
void HomeShellState::_openSettingsRequested() {
    if (m_disposed || _loading)
        return;
    Q_EMIT settingsRequested();
}

// The mode is stored and announced before the host is asked. Always-on-top is requested only when
// entering mini mode while pinned, so leaving mini mode always sends false.
QCoro::Task<> HomeShellState::_toggleMiniWindowMode(bool mini) {
    _miniMode = mini;
    const bool alwaysOnTop = mini && _miniPinned;
    Q_EMIT changed();
    // The screen keeps the mode the user asked for even if the host could not resize.
    co_await DesktopWindowService::setMiniMode(mini, alwaysOnTop);
}

QCoro::Task<> HomeShellState::_toggleMiniPinned() {
    _miniPinned = !_miniPinned;
    // The value is read before changed() is emitted, so the host receives the state this toggle
    // produced.
    const bool pinned = _miniPinned;
    Q_EMIT changed();
    co_await DesktopWindowService::setAlwaysOnTop(pinned);
}

// The notes heading is used only when the hook is installed and returns one. Its author wins only
// when non-empty; otherwise the corpus author for the locale is used.
QString HomeShellState::_pageTitleFor(const Poem& poem, const LocaleItem& locale) const {
    const std::optional<CachedNotesHeading> notes =
        hooks.cachedNotesHeading ? hooks.cachedNotesHeading(poem.slug, locale.code) : std::nullopt;
    const QString title =
        titleWithNotes(notes ? notes->title : QString(), poem.titleFor(locale), locale.code);
    const QString author = notes && !notes->author.isEmpty() ? notes->author : poem.authorFor(locale);
    return I18nExtra::buildPageTitle(locale.appName, author, poem.dynastySc, poem.form, locale.code, title);
}

void HomeShellState::_syncPageIdentity(const Poem& poem, const LocaleItem& locale) {
    WindowTitleService::setTitle(_pageTitleFor(poem, locale));
}

void HomeShellState::stepPoem(int delta, const PoemSelection& list) {
    if (list.isEmpty())
        return;
    const std::optional<Poem> current = currentPoem();
    const qsizetype n = list.size();
    // If the current poem is absent from the list, the negative index is clamped to 0, so stepping
    // starts from the first poem.
    const qsizetype c = current ? std::max<qsizetype>(list.indexOfId(current->id), 0) : 0;
    // The double modulo wraps in both directions: with n = 5, c = 0 and delta = -1, ((-1) % 5 + 5)
    // % 5 gives 4, the last poem.
    const qsizetype next = ((c + delta) % n + n) % n;
    _selectPoemAndRead(list.at(next), _activeLocale, list);
}

void HomeShellState::miniReadAloud() {
    switch (_tts.state()) {
    case PoemPlaybackState::playing:
        _tts.pause();
        return;
    case PoemPlaybackState::paused:
        _tts.resume();
        return;
    // Idle and loading both fall through and start the current poem from its beginning; with no
    // current poem nothing plays.
    case PoemPlaybackState::idle:
    case PoemPlaybackState::loading:
        break;
    }
    if (const std::optional<Poem> poem = currentPoem())
        _tts.playPoem(_ttsDialect, _buildPoemSpokenData(*poem, _activeLocale).spokenText);
}

void HomeShellState::_openPoemBySlug(const QString& slug) {
    if (m_disposed || _poems.isEmpty())
        return;
    // The first poem in corpus order whose matchesKey accepts the trimmed slug is opened, within
    // the filtered selection.
    const QString key = slug.trimmed();
    for (const Poem& poem : std::as_const(_poems)) {
        if (poem.matchesKey(key)) {
            _selectPoemAndRead(poem, _activeLocale, _filteredSelection());
            return;
        }
    }
    // The poem may be among those still being parsed.
    if (_corpusIncomplete)
        m_slugAfterJoin = key;
}

} // namespace velmo
