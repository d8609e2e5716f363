/*
 * Builds the narrow window layout: a fixed-height header with logo, app name and four action
 * buttons; a stacked body holding the reading, library, bookmarks and settings pages; a
 * four-destination bottom bar; and a notice pill that hides itself. The bottom destinations, the
 * Ctrl+1 to Ctrl+4 shortcuts and the search button only write a tab into the shared state through
 * setMobileTab. refresh reads that tab back, re-derives the theme, marks the matching destination,
 * switches the stack page and rebuilds just that page. Every child keeps a pointer to the shell's
 * m_theme member, so assigning a new value in refresh restyles them all without re-wiring. The
 * settings page is built from a factory only when tab 3 first needs it.
 */
#include "app/ui/narrow/narrow_shell.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/icons.h"
#include "app/ui/common/logo_mark.h"
#include "app/ui/narrow/narrow_bookmarks_view.h"
#include "app/ui/narrow/narrow_library_view.h"
#include "app/ui/narrow/narrow_reading_view.h"
#include "app/ui/narrow/narrow_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velmo {

namespace {
// Header and bottom-bar heights in pixels. NarrowNotice also uses kNavHeight to sit just above the
// bar.
constexpr int kHeaderHeight = 50;
constexpr int kNavHeight = 62;
// At or above kWideFrom window width, the body is capped at kBodyMax and the header content at
// kHeaderMax. Below it, both use the full width.
constexpr int kWideFrom = 600;
constexpr int kBodyMax = 700;
constexpr int kHeaderMax = 720;
} // namespace

// The header bar: surface colour with a rule below.
class NarrowShell::Header : public QWidget {
public:
    Header(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("narrowHeader"));
        setFixedHeight(kHeaderHeight);
    }

protected:
    // Fills with the surface colour, then draws a one-pixel border rule on the bottom row (y =
    // height - 1), against the body.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_theme->pal.surface);
        p.fillRect(QRect(0, height() - 1, width(), 1), m_theme->pal.border);
    }

private:
    const ReaderTheme* m_theme;
};

// The bottom navigation bar: surface colour with a rule above.
class NarrowShell::BottomNav : public QWidget {
public:
    BottomNav(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("narrowBottomNav"));
        setFixedHeight(kNavHeight);
    }

protected:
    // Same as the header, except the one-pixel rule sits on the top row, where the bar meets the
    // body.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_theme->pal.surface);
        p.fillRect(QRect(0, 0, width(), 1), m_theme->pal.border);
    }

private:
    const ReaderTheme* m_theme;
};

// A pill of text above the navigation bar, hidden again after a moment.
class NarrowNotice : public QLabel {
public:
    NarrowNotice(const ReaderTheme* theme, QWidget* parent) : QLabel(parent), m_theme(theme) {
        setObjectName(QStringLiteral("narrowNotice"));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setContentsMargins(16, 8, 16, 8);
        // Transparent to the mouse, so taps pass through to the body underneath. The single-shot
        // timer hides it 2.4 s after each flash.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_timer.setSingleShot(true);
        m_timer.setInterval(2400);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }
    // Each call restarts the timer, so a new notice replaces the old text and extends the display
    // instead of stacking.
    void flash(const QString& text) {
        setText(text);
        setFont(m_theme->ui(13.5, QFont::Medium));
        // The text takes the surface colour because the pill behind it is painted in ink at 88%,
        // which inverts the usual contrast.
        setTextColor(this, m_theme->pal.surface);
        // Width is the preferred text width plus 8, capped at the parent width minus 16 px on each
        // side. In a 360-px window a long message gets 328 px and wraps, and heightForWidth
        // returns the wrapped height.
        const int w = std::min(parentWidget()->width() - 32, sizeHint().width() + 8);
        const int h = heightForWidth(w);
        // Centred horizontally, with its top at parent height - 62 - h - 14, so it floats 14 px
        // above the bottom bar.
        setGeometry((parentWidget()->width() - w) / 2, parentWidget()->height() - kNavHeight - h - 14, w, h);
        // Raised so it paints over the stacked body. It is not in any layout; this geometry is its
        // only placement.
        raise();
        show();
        m_timer.start();
    }

protected:
    // Paints the rounded ink pill first, then ends this painter before QLabel::paintEvent opens
    // its own, because a widget can have only one active QPainter at a time.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ReaderTheme::withAlpha(m_theme->pal.ink, 0.88));
        p.drawRoundedRect(QRectF(rect()), 14, 14);
        p.end();
        QLabel::paintEvent(e);
    }

private:
    const ReaderTheme* m_theme;
    QTimer m_timer;
};

NavDestination::NavDestination(const ReaderTheme* theme, Icon icon, Icon selectedIcon, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_icon(icon), m_selectedIcon(selectedIcon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The Ignored horizontal policy makes the bar ignore label lengths, so with stretch 1 each the
    // four destinations share the width equally.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
}

// Repaints only when the state actually changes.
void NavDestination::setSelected(bool on) {
    if (on != m_selected) {
        m_selected = on;
        update();
    }
}

QSize NavDestination::sizeHint() const {
    return {90, kNavHeight};
}

QSize NavDestination::minimumSizeHint() const {
    return {48, kNavHeight - 8};
}

void NavDestination::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() / 2.0;
    // A 56x28 pill centred at y 7. Selected shows a 14% accent tint; an unselected one under the
    // mouse shows the hover fill. The enter and leave handlers repaint so underMouse is read
    // again.
    const QRectF pill(cx - 28, 7, 56, 28);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.14));
        p.drawRoundedRect(pill, 14, 14);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.hoverFill());
        p.drawRoundedRect(pill, 14, 14);
    }
    if (hasFocus()) {
        p.setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.6), 1.2));
        p.setBrush(Qt::NoBrush);
        // The focus ring sits 2 px outside the pill, with the radius raised by one to match.
        p.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), 15, 15);
    }
    const QColor c = m_selected ? t.pal.accent : t.pal.inkMuted;
    paintIcon(p, m_selected ? m_selectedIcon : m_icon, QRectF(cx - 11, 10, 22, 22), c);
    const QFont f = t.ui(11.5, m_selected ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    p.setPen(c);
    const QRectF label(2, 38, width() - 4, 18);
    // The label band is 18 px high at y 38, and the text is elided to width - 4 so it never spills
    // into the neighbouring destination.
    p.drawText(label, Qt::AlignCenter, QFontMetricsF(f).elidedText(text(), Qt::ElideRight, label.width()));
}

NarrowShell::NarrowShell(HomeShellState* state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("narrowLayout"));
    // The theme is built before any child, so the &m_theme pointers handed out below point at a
    // filled value. m_themed stays false, so the first refresh still runs applyTheme even if the
    // theme is unchanged.
    m_theme = ReaderTheme::make(state->skin(), state->_activeLocale.code, state->_activeLocale.rtl);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header.
    m_header = new Header(&m_theme, this);
    auto* headerRow = new QHBoxLayout(m_header);
    // These 12-px margins are the narrow values; applyWidthLimits switches them to 20 px from 600
    // px on.
    headerRow->setContentsMargins(12, 0, 12, 0);
    headerRow->setSpacing(0);
    m_headerContent = new QWidget(m_header);
    m_headerContent->setObjectName(QStringLiteral("narrowHeaderContent"));
    auto* hc = new QHBoxLayout(m_headerContent);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(4);
    m_logo = new LogoMark(&m_theme, 26, m_headerContent);
    m_logo->setObjectName(QStringLiteral("headerLogo"));
    m_logo->setFixedSize(26, 26);
    hc->addWidget(m_logo);
    hc->addSpacing(6);
    m_appName = new ElidedLabel(m_headerContent);
    m_appName->setObjectName(QStringLiteral("headerAppName"));
    hc->addWidget(m_appName, 1);
    m_searchButton = new IconButton(&m_theme, Icon::search, m_headerContent);
    m_searchButton->setObjectName(QStringLiteral("headerSearch"));
    m_language = new PillButton(&m_theme, PillButton::Look::tonal, m_headerContent);
    m_language->setObjectName(QStringLiteral("headerLanguage"));
    m_language->setIconKind(Icon::globe);
    m_share = new IconButton(&m_theme, Icon::share, m_headerContent);
    m_share->setObjectName(QStringLiteral("headerShare"));
    m_bookmark = new IconButton(&m_theme, Icon::bookmark, m_headerContent);
    m_bookmark->setObjectName(QStringLiteral("headerBookmark"));
    // Added after the app name, which has stretch 1, so these buttons pack together at the far end
    // of the row.
    for (QWidget* w : {static_cast<QWidget*>(m_searchButton), static_cast<QWidget*>(m_language),
                       static_cast<QWidget*>(m_share), static_cast<QWidget*>(m_bookmark)})
        hc->addWidget(w);
    headerRow->addWidget(m_headerContent);
    col->addWidget(m_header);
    // Switches to the library tab first, then focuses its search field. The Find shortcut reaches
    // this same path by clicking the button.
    connect(m_searchButton, &IconButton::clicked, this, [this] {
        m_state->setMobileTab(1);
        m_library->focusSearch();
    });
    // Language and share are passed on as signals; the shell itself does nothing else with them.
    connect(m_language, &PillButton::clicked, this, &NarrowShell::languagePickerRequested);
    connect(m_share, &IconButton::clicked, this, &NarrowShell::shareRequested);
    connect(m_bookmark, &IconButton::clicked, this, [this] { m_state->toggleBookmark(); });

    // Tab bodies, centred in the free width.
    auto* bodyFrame = new QWidget(this);
    // The stack sits alone in a row inside a frame, so when applyWidthLimits caps its maximum
    // width the layout centres it in the spare width.
    bodyFrame->setObjectName(QStringLiteral("narrowBodyFrame"));
    auto* bodyRow = new QHBoxLayout(bodyFrame);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    m_body = new QStackedWidget(bodyFrame);
    m_body->setObjectName(QStringLiteral("narrowBody"));
    m_reading = new NarrowReadingView(state, &m_theme, m_body);
    m_library = new NarrowLibraryView(state, &m_theme, m_body);
    m_bookmarks = new NarrowBookmarksView(state, &m_theme, m_body);
    m_settingsScroll = makeNarrowScroll(m_body, QStringLiteral("mobileSettingsScroll"));
    // Page order must match the tab numbers (0 reading, 1 library, 2 bookmarks, 3 settings),
    // because refresh calls setCurrentIndex with the tab value.
    for (QWidget* w : {static_cast<QWidget*>(m_reading), static_cast<QWidget*>(m_library),
                       static_cast<QWidget*>(m_bookmarks), static_cast<QWidget*>(m_settingsScroll)})
        m_body->addWidget(w);
    bodyRow->addWidget(m_body);
    col->addWidget(bodyFrame, 1);

    // Bottom navigation.
    m_nav = new BottomNav(&m_theme, this);
    auto* navRow = new QHBoxLayout(m_nav);
    navRow->setContentsMargins(6, 0, 6, 0);
    navRow->setSpacing(0);
    const Icon icons[] = {Icon::book, Icon::search, Icon::bookmark, Icon::gear};
    // Only the bookmark destination has a distinct filled icon for its selected state.
    const Icon filled[] = {Icon::book, Icon::search, Icon::bookmarkFilled, Icon::gear};
    for (int i = 0; i < 4; ++i) {
        auto* dest = new NavDestination(&m_theme, icons[i], filled[i], m_nav);
        dest->setObjectName(QStringLiteral("navDest_") + QString::number(i));
        // Each destination captures its own index i and writes it as the tab.
        connect(dest, &NavDestination::clicked, this, [this, i] { m_state->setMobileTab(i); });
        navRow->addWidget(dest, 1);
        m_destinations << dest;
    }
    col->addWidget(m_nav);

    VelmoTtsService* tts = &state->_tts;
    // State, scope and progress changes only refresh the reading view's audio controls, and
    // highlight changes pass along the current highlight. Both are skipped while the shell is not
    // visible.
    auto audio = [this] {
        if (isVisible())
            m_reading->refreshAudio();
    };
    connect(tts, &VelmoTtsService::stateChanged, this, audio);
    connect(tts, &VelmoTtsService::scopeChanged, this, audio);
    connect(tts, &VelmoTtsService::progressChanged, this, audio);
    connect(tts, &VelmoTtsService::highlightChanged, this, [this] {
        if (isVisible())
            m_reading->onHighlight(m_state->_tts.highlight());
    });

    // Created last and kept out of the column layout. flash positions it by hand over the body.
    m_notice = new NarrowNotice(&m_theme, this);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_searchButton, &IconButton::click);
    for (int i = 0; i < 4; ++i) {
        // Qt::Key_1 to Qt::Key_4 are consecutive key codes, so i maps Ctrl+1 to Ctrl+4 onto tabs 0
        // to 3.
        auto* go = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(go, &QShortcut::activated, this, [this, i] { m_state->setMobileTab(i); });
    }
}

void NarrowShell::showNotice(const QString& text) {
    m_notice->flash(text);
}

QString NarrowShell::noticeText() const {
    // Returns empty once the timer has hidden the notice.
    return m_notice->isVisible() ? m_notice->text() : QString();
}

// A new factory discards any page built by the old one. deleteLater defers the delete to the event
// loop. If the settings tab is showing, the new page is built at once; otherwise the build waits
// until refresh needs it.
void NarrowShell::setSettingsPageFactory(PageFactory factory) {
    m_settingsFactory = std::move(factory);
    if (m_settingsPage) {
        m_settingsPage->deleteLater();
        m_settingsPage = nullptr;
    }
    if (m_state->_mobileTab >= 3)
        ensureSettingsPage();
}

void NarrowShell::ensureSettingsPage() {
    // No-op once built or when there is no factory. If the factory returns null, the wrapper is
    // still installed but m_settingsPage stays null, so the next call runs the factory again and a
    // new wrapper replaces this one.
    if (m_settingsPage || !m_settingsFactory)
        return;
    auto* wrapper = new QWidget(m_settingsScroll);
    wrapper->setObjectName(QStringLiteral("mobileSettingsContent"));
    auto* col = new QVBoxLayout(wrapper);
    col->setContentsMargins(14, 12, 14, 28);
    m_settingsPage = m_settingsFactory(wrapper);
    if (m_settingsPage)
        col->addWidget(m_settingsPage);
    // The stretch keeps a short page pinned to the top of the scroll view.
    col->addStretch(1);
    m_settingsScroll->setWidget(wrapper);
    wrapper->setAutoFillBackground(false);
}

// 480 gives 480, 650 gives 650, 900 gives 700.
int NarrowShell::bodyWidthFor(int width) {
    return width >= kWideFrom ? std::min(width, kBodyMax) : width;
}

int NarrowShell::headerContentWidthFor(int width) {
    // Subtracts the header side margins: 12+12 below 600, 20+20 from 600 on, capped at 720. So 360
    // gives 336, 700 gives 660, 800 gives 720.
    return width >= kWideFrom ? std::min(width - 40, kHeaderMax) : width - 24;
}

// Applies the same limits as bodyWidthFor and headerContentWidthFor to the live widgets. It runs
// on every resize and on every refresh.
void NarrowShell::applyWidthLimits() {
    const bool wide = width() >= kWideFrom;
    const int side = wide ? 20 : 12;
    m_header->layout()->setContentsMargins(side, 0, side, 0);
    m_headerContent->setMaximumWidth(wide ? kHeaderMax : QWIDGETSIZE_MAX);
    m_body->setMaximumWidth(wide ? kBodyMax : QWIDGETSIZE_MAX);
}

void NarrowShell::resizeEvent(QResizeEvent* e) {
    applyWidthLimits();
    QWidget::resizeEvent(e);
}

void NarrowShell::applyTheme() {
    const ReaderTheme& t = m_theme;
    m_appName->setFont(t.ui(16, QFont::Bold));
    setTextColor(m_appName, t.pal.ink);
    styleThinScroll(m_settingsScroll, t);
    m_reading->applyTheme();
    m_library->applyTheme();
    m_bookmarks->applyTheme();
    // Clearing m_localeCode makes the locale branch in refresh redo tooltips and navigation
    // labels. updateGeometry on every child makes the layouts re-read size hints that depend on
    // theme fonts and scale.
    m_localeCode.clear();
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
    update();
}

void NarrowShell::refresh() {
    const HomeShellState& s = *m_state;
    const LocaleItem& loc = s._activeLocale;
    // A fresh theme is built on every call and compared by value. Only a difference, or the first
    // call, triggers the full restyle.
    const ReaderTheme wanted = ReaderTheme::make(s.skin(), loc.code, loc.rtl);
    if (!m_themed || !(wanted == m_theme)) {
        m_theme = wanted;
        m_themed = true;
        applyTheme();
    }
    applyWidthLimits();
    const QString code = loc.code;
    // Locale texts are rebuilt only when the code changes, or after applyTheme has cleared
    // m_localeCode.
    if (code != m_localeCode) {
        m_localeCode = code;
        m_searchButton->setToolTip(loc.t(QStringLiteral("searchHint"), QStringLiteral("搜索")));
        m_share->setToolTip(loc.t(QStringLiteral("shareCard"), QStringLiteral("分享")));
        const QString labels[] = {loc.t(QStringLiteral("navDaily"), QStringLiteral("精读")),
                                  loc.t(QStringLiteral("navLibrary"), QStringLiteral("文库")),
                                  loc.t(QStringLiteral("navBookmarks"), QStringLiteral("收藏")),
                                  I18nExtra::s(code, QStringLiteral("settings"))};
        for (int i = 0; i < 4; ++i) {
            m_destinations[i]->setText(labels[i]);
            m_destinations[i]->setToolTip(labels[i]);
            m_destinations[i]->setAccessibleName(labels[i]);
        }
        m_language->setToolTip(loc.nativeName);
    }
    // App name, flag and bookmark icon are set on every call, because the bookmark can change
    // while the locale stays the same.
    m_appName->setText(loc.appName);
    m_language->setText(ReaderTheme::flagText(loc.flag));
    const auto poem = s.currentPoem();
    // With no current poem, the header shows the empty bookmark icon.
    const bool marked = poem && s._bookmarks.contains(poem->id);
    m_bookmark->setIconKind(marked ? Icon::bookmarkFilled : Icon::bookmark);
    m_bookmark->setToolTip(loc.t(QStringLiteral("navBookmarks"), QStringLiteral("收藏")));
    m_logo->update();

    // Clamping keeps out-of-range tabs safe to index: -1 becomes 0 and 7 becomes 3.
    const int tab = std::clamp(s._mobileTab, 0, 3);
    for (int i = 0; i < 4; ++i)
        m_destinations[i]->setSelected(i == tab);
    // Builds the settings page before the stack switches, so it has content when it appears.
    if (tab == 3)
        ensureSettingsPage();
    m_body->setCurrentIndex(tab);
    // Only the tab on screen is rebuilt; the others catch up when shown.
    switch (tab) {
    case 0:
        m_reading->refresh();
        break;
    case 1:
        m_library->refresh();
        break;
    case 2:
        m_bookmarks->refresh();
        break;
    default:
        break;
    }
}

} // namespace velmo
