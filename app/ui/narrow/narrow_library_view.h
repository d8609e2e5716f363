#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class QAction;
class QLineEdit;
class QListView;
class QScrollArea;

namespace velmo {

class Chip;
class FlowLayout;
class HomeShellState;
class PoemListModel;
struct ReaderTheme;

// Rows of the narrow library: title, era · poet · form, a bookmark mark and
// a chevron, all the same height so the list can jump anywhere.
class NarrowPoemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    NarrowPoemDelegate(const ReaderTheme* theme, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ReaderTheme* m_theme;
};

// Tab 1 of the narrow layout: search box, scope chips, a sideways row of era
// chips, the active filters and the list of matching poems.
class NarrowLibraryView : public QWidget {
    Q_OBJECT
public:
    NarrowLibraryView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);
    void refresh();
    void applyTheme();
    void focusSearch();
    QListView* list() const { return m_list; }
    PoemListModel* model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildFilterChips();
    void openRow(int row);

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    QLineEdit* m_search;
    QAction* m_clear;
    QWidget* m_scopeRow;
    QList<Chip*> m_scopeChips;
    QScrollArea* m_eraScroll;
    QList<Chip*> m_eraChips;
    QWidget* m_filterRow;
    FlowLayout* m_filterFlow;
    PoemListModel* m_model;
    QListView* m_list;
    QString m_localeCode;
    QString m_filterKey;
    int m_lastCurrentRow = -2;
};

} // namespace velmo
