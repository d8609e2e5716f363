#pragma once

#include <QLayout>
#include <QList>

namespace velmo {

// Lays items out in rows that wrap when the width runs out. With a split
// index the items before it form a leading group and the rest a trailing
// group: on one row when both fit, pushed to the two ends; otherwise the
// trailing group wraps onto rows of its own, aligned to the trailing edge.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void setCentered(bool on) { m_centered = on; }
    void setSplit(int index) { m_split = index; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int doLayout(const QRect& rect, bool apply) const;
    int layoutRows(const QList<QLayoutItem*>& items, const QRect& r, int y, Qt::Alignment align,
                   bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_h;
    int m_v;
    int m_split = -1;
    bool m_centered = false;
};

} // namespace velmo
