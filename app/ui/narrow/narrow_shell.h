#pragma once

#include "app/ui/common/reader_theme.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>

class QScrollArea;
class QStackedWidget;

namespace velmo {

class HomeShellState;
class ElidedLabel;
class NarrowNotice;
class IconButton;
class LogoMark;
class NarrowBookmarksView;
class NarrowLibraryView;
class NarrowReadingView;
class PillButton;
enum class Icon;

// One destination of the bottom navigation: icon over label, the selected one
// in the accent colour on a tinted pill.
class NavDestination : public QAbstractButton {
    Q_OBJECT
public:
    NavDestination(const ReaderTheme* theme, Icon icon, Icon selectedIcon, QWidget* parent = nullptr);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const ReaderTheme* m_theme;
    Icon m_icon;
    Icon m_selectedIcon;
    bool m_selected = false;
};

// The layout of windows narrower than the desktop one: a 50-px header, the
// body of the current tab, and the bottom navigation. From 600 px on the
// body is centred and at most 700 wide.
class NarrowShell : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(QWidget* parent)>;

    NarrowShell(HomeShellState* state, QWidget* parent = nullptr);

    // What the settings tab shows; built the first time the tab opens.
    void setSettingsPageFactory(PageFactory factory);
    void refresh();
    const ReaderTheme& theme() const { return m_theme; }
    NarrowReadingView* reading() const { return m_reading; }
    NarrowLibraryView* library() const { return m_library; }
    NarrowBookmarksView* bookmarks() const { return m_bookmarks; }
    QWidget* settingsPage() const { return m_settingsPage; }
    QStackedWidget* body() const { return m_body; }

    // Header and body widths for a window width: full width below 600,
    // else the header content at most 720 and the body at most 700.
    static int bodyWidthFor(int width);
    // A short message over the body that goes away by itself.
    void showNotice(const QString& text);
    QString noticeText() const;
    static int headerContentWidthFor(int width);

Q_SIGNALS:
    void languagePickerRequested();
    void shareRequested();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    class Header;
    class BottomNav;
    void applyTheme();
    void applyWidthLimits();
    void ensureSettingsPage();

    HomeShellState* m_state;
    ReaderTheme m_theme;
    bool m_themed = false;
    Header* m_header;
    QWidget* m_headerContent;
    LogoMark* m_logo;
    ElidedLabel* m_appName;
    IconButton* m_searchButton;
    PillButton* m_language;
    IconButton* m_share;
    IconButton* m_bookmark;
    QStackedWidget* m_body;
    NarrowReadingView* m_reading;
    NarrowLibraryView* m_library;
    NarrowBookmarksView* m_bookmarks;
    QScrollArea* m_settingsScroll;
    QWidget* m_settingsPage = nullptr;
    PageFactory m_settingsFactory;
    BottomNav* m_nav;
    QList<NavDestination*> m_destinations;
    QString m_localeCode;
    NarrowNotice* m_notice;
};

} // namespace velmo
