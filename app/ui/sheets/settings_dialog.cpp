/*
 * Shows the settings page as a modal overlay centered over the main shell: a rounded panel holding
 * an icon and title row, the page inside a scroll area, and a close button at the bottom. open
 * either raises an overlay of this type already on the shell or builds a new one, and the
 * constructor wires that new one to the shared state. Each state change or user action on the page
 * runs refresh. refresh rebuilds the theme only when the skin or locale gives a different one,
 * resets the localized texts and lays the panel out again. panelRect sizes the panel to the page's
 * wanted height, capped by the window, and panelRectAt shifts it downward while the overlay
 * appears.
 */
#include "app/ui/sheets/settings_dialog.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/sheets/settings_controls.h"
#include "app/ui/sheets/settings_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

// Width allowed for the scroll area; panelRect adds kSide on both sides, so the panel is at most
// 470 + 2 * 22 = 514 wide.
constexpr int kPageWidth = 470;
constexpr int kSide = 22;   // the dialog's padding at the sides
constexpr int kMargin = 24; // the least space between dialog and window edge

// Paints the dialog's background as a rounded rectangle, filled and outlined from the theme it
// points to. Because it holds a pointer, a repaint after the theme is reassigned picks up the new
// colors, which is why applyTheme calls update on it.
class DialogPanel : public QWidget {
public:
    DialogPanel(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("settingsDialogPanel"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_theme->pal.border, 1));
        p.setBrush(m_theme->pal.background);
        // The half-pixel inset puts the 1 px border on pixel centers, so it is not clipped at the
        // widget edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }

private:
    const ReaderTheme* m_theme;
};

// Fixed 24x24 widget that paints the tune icon in the theme's accent color.
class TitleIcon : public QWidget {
public:
    TitleIcon(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintIcon(p, Icon::tune, QRectF(rect()), m_theme->pal.accent);
    }

private:
    const ReaderTheme* m_theme;
};

} // namespace

SettingsDialog* SettingsDialog::open(HomeShell& shell, VelmoSkin skin, VelmoAppearanceMode mode,
                                     HomeShell::SkinCallback onSkinChanged,
                                     HomeShell::AppearanceCallback onAppearanceChanged) {
    // Only one settings overlay exists per shell: a second call returns the open one, raised, and
    // the skin, mode and callbacks passed here are not used.
    if (auto* open = ModalOverlay::openOn<SettingsDialog>(&shell)) {
        open->raise();
        return open;
    }
    auto* dialog =
        new SettingsDialog(shell, skin, mode, std::move(onSkinChanged), std::move(onAppearanceChanged));
    dialog->ModalOverlay::open();
    return dialog;
}

SettingsDialog::SettingsDialog(HomeShell& shell, VelmoSkin skin, VelmoAppearanceMode mode,
                               HomeShell::SkinCallback onSkinChanged,
                               HomeShell::AppearanceCallback onAppearanceChanged)
    : ModalOverlay(&shell), m_state(shell.state()), m_skin(skin) {
    setObjectName(QStringLiteral("settingsDialog"));
    // Gives the children a theme to point at while they are built; the m_themed flag still forces
    // applyTheme on the first refresh, even though the theme already matches.
    m_theme = ReaderTheme::make(skin, m_state._activeLocale.code, m_state._activeLocale.rtl);
    // The panel, icon and button keep pointers to m_theme, so refresh assigns a new value into
    // this member rather than replacing the object.
    m_panel = new DialogPanel(&m_theme, this);
    auto* col = new QVBoxLayout(m_panel);
    // These margins and the 12 spacing are repeated in panelRect's chrome sum; changing one
    // without the other miscomputes the panel height.
    col->setContentsMargins(kSide, 20, kSide, 18);
    col->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    m_titleIcon = new TitleIcon(&m_theme, m_panel);
    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("settingsTitle"));
    titleRow->addWidget(m_titleIcon);
    titleRow->addWidget(m_title, 1);
    col->addLayout(titleRow);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable so the page takes the viewport width; with horizontal scrolling off, only height
    // can overflow.
    m_scroll->setWidgetResizable(true);
    m_page = new SettingsPage(m_state, skin, mode, std::move(onSkinChanged), std::move(onAppearanceChanged));
    m_scroll->setWidget(m_page);
    m_scroll->setMaximumWidth(kPageWidth);
    col->addWidget(m_scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_done = new PillButton(&m_theme, PillButton::Look::filled, m_panel);
    m_done->setObjectName(QStringLiteral("settingsDoneButton"));
    m_done->setFocusPolicy(Qt::StrongFocus);
    connect(m_done, &PillButton::clicked, this, &ModalOverlay::dismiss);
    actions->addWidget(m_done);
    col->addLayout(actions);

    // Both the shared state and the page's own actions run refresh, so texts and panel size follow
    // locale changes and a growing page, such as an opened voice directory.
    connect(&m_state, &HomeShellState::changed, this, &SettingsDialog::refresh);
    connect(m_page, &SettingsPage::changedByUser, this, &SettingsDialog::refresh);
    refresh();
}

// The page gets both values; the dialog keeps only the skin, since skin, locale code and direction
// are what its theme is made from.
void SettingsDialog::setParameters(VelmoSkin skin, VelmoAppearanceMode mode) {
    m_skin = skin;
    m_page->setParameters(skin, mode);
    refresh();
}

void SettingsDialog::applyTheme() {
    const ReaderTheme& t = m_theme;
    m_title->setFont(t.ui(18, QFont::Bold));
    styleLabel(m_title, t.pal.ink);
    // The scroll area, the viewport and the page are transparent so the panel's painted rounded
    // background shows through; the scrollbar handle takes the theme's border color.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 30px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(ReaderTheme::css(t.pal.border)));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_page->setAutoFillBackground(false);
    m_panel->update();
    m_titleIcon->update();
}

void SettingsDialog::refresh() {
    const LocaleItem& loc = m_state._activeLocale;
    const ReaderTheme wanted = ReaderTheme::make(m_skin, loc.code, loc.rtl);
    // ReaderTheme is compared with ==, so the result is negated; applyTheme runs on the first call
    // and afterwards only when the new theme differs.
    if (!m_themed || !(wanted == m_theme)) {
        m_theme = wanted;
        m_themed = true;
        applyTheme();
    }
    m_title->setText(I18nExtra::s(loc.code, QStringLiteral("settings")));
    m_done->setText(I18nExtra::s(loc.code, QStringLiteral("close")));
    // The button text just changed width, so its size hint is refreshed before the layout pass
    // reads it.
    m_done->updateGeometry();
    // Runs after the texts change because panelRect depends on the title's and the button's size
    // hints.
    relayout();
}

QRect SettingsDialog::panelRect() const {
    // The width is the page plus side padding, or the window minus 12 on each side when that is
    // narrower; a 400-wide window gives min(514, 376) = 376, and a window under 24 wide gives 0.
    const int w = std::min(kPageWidth + 2 * kSide, std::max(0, width() - 2 * 12));
    // As tall as the page needs, within the window.
    const int chrome = 20 + 18 + 12 * 2 + m_title->sizeHint().height() + m_done->sizeHint().height();
    // The fixed chrome is the top and bottom margins (20 and 18), two 12 gaps, and the title and
    // button heights; adding the whole page height means a short page needs no scrolling.
    const int wanted = chrome + m_page->sizeHint().height();
    // Capped at the window minus 24 on each side, but never below 200: a 240-high window gives
    // max(200, 192) = 200, and the y offset (240 - 200) / 2 = 20 still centers the panel.
    const int h = std::min(wanted, std::max(200, height() - 2 * kMargin));
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QRect SettingsDialog::panelRectAt(double t) const {
    // Rises a little as it appears.
    return panelRect().translated(0, int(std::round((1.0 - t) * 24)));
}

// Keyboard focus starts on the close button, which is why that button is given StrongFocus.
QWidget* SettingsDialog::initialFocus() const {
    return m_done;
}

} // namespace velmo
