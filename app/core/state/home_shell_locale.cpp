// Switching the interface language while the app runs.
#include "app/core/state/home_shell_state.h"

#include <algorithm>

namespace velmo {

void HomeShellState::_switchLocale(const LocaleItem& item, bool followSystem) {
    // Whatever is being read was read in the old language.
    _tts.stop();

    _followSystemLocale = followSystem;
    _activeLocale = item;
    _showCangjie = item.defaultCangjie;
    _useQuick = false;
    _voicePreviewError.reset(); // it was written in the old language
    if (item.code.startsWith(QLatin1String("zh")))
        _ttsDialect = item.code; // follows the language for now; only the user's own choice is saved
    Q_EMIT changed();

    const PoemSelection list = _filteredSelection();
    if (!list.isEmpty() && hooks.syncPageIdentity)
        hooks.syncPageIdentity(list.at(std::clamp<qsizetype>(_selectedIndex, 0, list.size() - 1)), item);
    if (!_poems.isEmpty() && hooks.syncDailyWidget)
        hooks.syncDailyWidget(_poems, item, m_skin);

    LocalPrefs::saveLocaleCode(followSystem ? QStringLiteral("auto") : item.code);
    saveAnnotationToggles();
}

void HomeShellState::_followSystemLanguage() {
    if (_locales.isEmpty())
        return;
    const QString code = _detectLocaleCode(_locales, std::nullopt, std::nullopt).toLower();
    LocaleItem item = _locales.first();
    for (const LocaleItem& entry : std::as_const(_locales)) {
        if (entry.code.toLower() == code) {
            item = entry;
            break;
        }
    }
    _switchLocale(item, true);
}

} // namespace velmo
