#pragma once

#include "app/core/services/tts_types.h"
#include "app/ui/common/wrap_label.h"

#include <QColor>
#include <optional>

namespace velmo {

// Rich text of a section being read: the chunk tinted, the spoken word bold in
// ink on a stronger tint; plain escaped text when the highlight is elsewhere.
QString karaokeHtml(const QString& text, const QString& section,
                    const std::optional<KaraokeHighlight>& highlight, const QColor& color, const QColor& ink,
                    int lineHeightPercent);

// A selectable, centred text block that lights the words of its section.
class KaraokeLabel : public WrapLabel {
    Q_OBJECT
public:
    KaraokeLabel(const QString& section, QWidget* parent = nullptr);
    void setSource(const QString& text, const QColor& color, const QColor& ink, int lineHeightPercent);
    void setHighlight(const std::optional<KaraokeHighlight>& highlight);
    const QString& section() const { return m_section; }
    const QString& source() const { return m_text; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void render();

    QString m_section;
    QString m_text;
    QColor m_color;
    QColor m_ink;
    int m_lineHeight = 190;
    std::optional<KaraokeHighlight> m_highlight;
    QString m_html;
};

} // namespace velmo
