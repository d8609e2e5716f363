#pragma once

#include "app/core/models/poem.h"
#include "app/core/state/search_index.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace velmo {

class HomeShellState;
struct ReaderTheme;

// The library list over the filtered poems. Rows are built only when the view
// asks for them, so a corpus of thousands costs nothing until scrolled to.
class PoemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        MetaRole,
        SnippetRole, // the first matching line, or an empty text
        BookmarkedRole,
        CurrentRole,
        IdRole,
    };
    explicit PoemListModel(const HomeShellState* state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Takes the state's filtered list; resets only when that list changed.
    // Returns true on a reset.
    bool refresh();
    // The listed poems as positions in the corpus: a row's poem is read only
    // when the view draws or opens that row.
    const PoemSelection& poems() const { return m_poems; }
    bool hasQuery() const { return m_hasQuery; }

private:
    const HomeShellState* m_state;
    PoemSelection m_poems;
    QString m_listKey;
    QString m_currentId;
    QString m_localeCode;
    bool m_hasQuery = false;
};

// A list of a whole large corpus is laid out in batches over several turns
// of the event loop, so that no turn lays out hundreds of thousands of rows.
void setUpLongList(QListView* list);
// Scrolls row into sight (when it is not already), waiting while the batches
// before it are still being laid out.
void scrollToRowOnceLaidOut(QListView* list, const QModelIndex& row);

// Paints one library row: title, era · poet · form, the matching line, a
// bookmark mark, and a tint for the current poem. Every row has the same
// height, so the list never measures rows it does not show.
class PoemListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PoemListDelegate(const ReaderTheme* theme, const PoemListModel* model, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row the keyboard points at (outlined), or -1.
    void setCursorRow(int row) { m_cursorRow = row; }
    // Opens and draws once, off screen, the faces the rows are painted in,
    // a part per step from 0; false once no part is left.
    bool warmFonts(int step) const;

private:
    QFont titleFont(bool current) const;
    QFont metaFont() const;
    const ReaderTheme* m_theme;
    const PoemListModel* m_model;
    int m_cursorRow = -1;
};

} // namespace velmo
