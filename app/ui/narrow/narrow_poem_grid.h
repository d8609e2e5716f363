#pragma once

#include "app/core/models/locale_item.h"
#include "app/core/services/tts_types.h"
#include "app/core/state/mobile_cells.h"
#include "app/ui/narrow/narrow_grid_layout.h"

#include <QWidget>
#include <optional>

namespace velmo {

struct ReaderTheme;

// The poem of the narrow reading view as painted cells: clause rows shrunk to
// fit the width, or columns read from the right. A new read-aloud highlight
// only repaints.
class NarrowPoemGrid : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QList<reader::MobileRow> rows;
        bool vertical = false;
        bool showPhonetic = true;
        bool showCangjie = false;
        bool useQuick = false;
        LocaleItem locale;
    };

    NarrowPoemGrid(const ReaderTheme* theme, QWidget* parent = nullptr);

    void setContent(Content content);
    const Content& content() const { return m_content; }
    void setHighlight(std::optional<KaraokeHighlight> highlight);
    bool cellLit(int row, int index) const;
    const NarrowGridGeometry& geometryFor(int width);
    QRectF rowRect(int row);
    QRectF cellRect(int row, int index);
    // The natural size of the vertical layout, which scrolls sideways.
    QSize columnsSize() const;

    bool hasHeightForWidth() const override { return !m_content.vertical; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, 30}; }

Q_SIGNALS:
    void cellTapped(int row, int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    double cellHeight() const;
    NarrowGridGeometry compute(double width) const;

    const ReaderTheme* m_theme;
    Content m_content;
    QList<QList<double>> m_widths;
    QList<QList<double>> m_gaps;
    std::optional<KaraokeHighlight> m_highlight;
    NarrowGridGeometry m_geometry;
    double m_geometryWidth = -1;
};

} // namespace velmo
