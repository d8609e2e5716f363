#pragma once

#include "app/ui/sheets/settings_controls.h"

#include <QAbstractButton>

class QLabel;

namespace velmo {

class HomeShellState;
class SettingsPage;

// An on/off switch: a rounded track with a knob, the accent colour when on,
// mirrored in right-to-left languages.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const ReaderTheme* theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const ReaderTheme* m_theme;
};

// The settings page's desktop-widget group: one switch that starts the
// poem-of-the-day widget at login. It reads the autostart entry each time it is
// drawn anew or shown, so it always says what the desktop will do.
class WidgetAutostartGroup : public GroupCard {
    Q_OBJECT
public:
    WidgetAutostartGroup(SettingsPage& page, HomeShellState& state);
    ToggleSwitch* toggle() const { return m_switch; }

    // Re-reads the entry and the language; restyles when the page's theme changed.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    // A click on the texts beside the switch works the switch.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void toggled(bool on);
    void restyle();

    SettingsPage& m_page;
    HomeShellState& m_state;
    ReaderTheme m_styled;
    bool m_hasStyle = false;
    QWidget* m_row;
    QLabel* m_label;
    QLabel* m_hint;
    ToggleSwitch* m_switch;
    QLabel* m_error;
    bool m_failed = false;
};

} // namespace velmo
