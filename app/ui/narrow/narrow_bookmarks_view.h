#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velmo {

class HomeShellState;
class IconButton;
struct ReaderTheme;

// One bookmarked poem: title, era · poet, and a remove button at its end.
class BookmarkCard : public QAbstractButton {
    Q_OBJECT
public:
    BookmarkCard(const ReaderTheme* theme, QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& meta);
    IconButton* removeButton() const { return m_remove; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    const ReaderTheme* m_theme;
    QString m_title;
    QString m_meta;
    IconButton* m_remove;
};

// Tab 2 of the narrow layout: the bookmarked poems in corpus order, or a
// quiet word when there are none.
class NarrowBookmarksView : public QWidget {
    Q_OBJECT
public:
    NarrowBookmarksView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);
    void refresh();
    void applyTheme();
    QList<BookmarkCard*> cards() const { return m_cards; }

private:
    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    QLabel* m_empty;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QList<BookmarkCard*> m_cards;
    QString m_key;
};

} // namespace velmo
