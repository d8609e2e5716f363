#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QAction;

namespace velmo {

class Chip;
class FlowLayout;
class HomeShellState;
class LogoMark;
class PoemListDelegate;
class PoemListModel;
struct ReaderTheme;

// The desktop library: logo and count, search box, scope, era and filter
// chips, the poem list and a footer. Reads the state on refresh(); every tap
// is one state operation.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    SidebarView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);

    // True when the list became another one (a new query or filter).
    bool refresh();
    // The service address and the count of poems listed.
    void refreshFooter();
    void applyTheme();
    void focusSearch();
    QListView* listView() const { return m_list; }
    // See PoemListDelegate::warmFonts.
    bool warmListFonts(int step) const;
    // The row Up/Down moved to and Enter opens; -1 until a key moves it.
    int cursorRow() const { return m_cursorRow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void paintEvent(QPaintEvent*) override;

private:
    void rebuildFilterChips();
    void scrollToCurrent();
    void moveCursor(int step);
    void setCursorRow(int row);

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    LogoMark* m_logo;
    QLabel* m_appName;
    QLabel* m_count;
    QLineEdit* m_search;
    QAction* m_clear;
    QWidget* m_scopeRow;
    QList<Chip*> m_scopeChips;
    QList<Chip*> m_eraChips;
    QWidget* m_filterRow;
    FlowLayout* m_filterFlow;
    QString m_filterKey;
    QListView* m_list;
    PoemListModel* m_model;
    PoemListDelegate* m_delegate;
    QLabel* m_footer;
    QLabel* m_empty; // "no poems found" in place of an empty list
    int m_cursorRow = -1;
    QString m_localeCode;
    int m_lastCurrentRow = -1;
};

} // namespace velmo
