#pragma once

#include "app/core/services/tts_types.h"
#include "app/core/state/reader_cells.h"
#include "app/ui/common/poem_grid_layout.h"

#include <QWidget>
#include <optional>

namespace velmo {

struct ReaderTheme;

// The poem as one painted grid of character cells. Content changes rebuild
// the geometry; a new read-aloud highlight only repaints.
class PoemGridWidget : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QList<reader::DesktopLine> lines;
        bool vertical = false;
        bool showPhonetic = true;
        bool showCangjie = false;
        bool useQuick = false;
        LocaleItem locale;
        // The inspected character: every annotated cell showing it is marked selected.
        QString selected;
    };

    PoemGridWidget(const ReaderTheme* theme, QWidget* parent = nullptr);

    void setContent(Content content);
    void setHighlight(std::optional<KaraokeHighlight> highlight);
    // Opens and draws once, off screen, the faces the grid paints in, so that
    // the first poem shown does not wait for them: a face for each step from
    // 0, false once there is none left.
    bool warmFonts(int step) const;
    const GridGeometry& geometryFor(int width);
    // The centre of a cell in widget coordinates, for tests and scrolling.
    QRectF cellRect(int line, int index);
    // The block of the line holding offset, if any.
    std::optional<int> lineAtOffset(int offset) const;
    QRectF lineRect(int line);
    bool cellLit(int line, int index) const;
    bool cellSelected(int line, int index) const;

    bool hasHeightForWidth() const override { return !m_content.vertical; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {80, 40}; }

Q_SIGNALS:
    void cellTapped(int line, int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    double cellHeight() const;
    QList<QList<double>> cellWidths() const;
    GridGeometry compute(double width) const;

    const ReaderTheme* m_theme;
    Content m_content;
    std::optional<KaraokeHighlight> m_highlight;
    GridGeometry m_geometry;
    double m_geometryWidth = -1;
    QList<QList<double>> m_widths;
    QList<QList<CellBreak>> m_breaks;
    int m_hover = -1;
};

} // namespace velmo
