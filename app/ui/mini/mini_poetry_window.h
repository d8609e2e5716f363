#pragma once

#include "app/core/state/home_shell_state.h"

#include <QWidget>

class QLabel;
class QToolButton;
class QPushButton;
class QFrame;

namespace velmo {

namespace detail {
class FitLabel;
}

// What the main screen shows while the window is small: the poem on screen
// with previous/next stepping and the read control, pinned on top or not.
class MiniPoetryWindow : public QWidget {
    Q_OBJECT
public:
    explicit MiniPoetryWindow(HomeShellState& state, QWidget* parent = nullptr);

    void refresh();
    void _buildMiniPoetryWindow(const VelmoPalette& palette, const LocaleItem& locale,
                                const QList<Poem>& poems, const Poem& poem);

    // The read and stop buttons, after every change of the read-aloud state.
    void refreshControls();

private:
    HomeShellState& m_state;
    VelmoPalette m_palette;
    QString m_localeCode; // of the last build; empty before the first
    QList<Poem> m_poems;  // the list stepping walks, as given at the last build
    VelmoSkin m_logoSkin{};
    bool m_hasLogo = false;

    QFrame* m_card;
    QLabel* m_logo;
    QLabel* m_appName;
    QToolButton* m_pin;
    QToolButton* m_expand;
    QFrame* m_divider;
    detail::FitLabel* m_title;
    detail::FitLabel* m_byline;
    QList<detail::FitLabel*> m_lines;
    QToolButton* m_prev;
    QPushButton* m_read;
    QToolButton* m_stop;
    QToolButton* m_next;
};

} // namespace velmo
