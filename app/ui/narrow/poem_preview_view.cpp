/*
 * Shows the current poem as a centred card with its title, byline and lines, in a desktop or
 * narrow form fixed at construction. The constructor sets margins, the card layout and a drop
 * shadow. refresh restyles the card from the skin palette through style sheets and fills in the
 * text, and does nothing when there is no current poem.
 */
#include "app/ui/narrow/poem_preview_view.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo {

namespace {
// Uses the #AARRGGBB form, so alpha in palette colours carries into the style sheets.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}
} // namespace

PoemPreviewView::PoemPreviewView(Form form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(form == Form::desktop ? QStringLiteral("desktopLayout") : QStringLiteral("narrowLayout"));
    auto* outer = new QVBoxLayout(this);
    const int margin = form == Form::desktop ? 48 : 16;
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->addStretch(1);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("poemCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(form == Form::desktop ? 64 : 24, 40, form == Form::desktop ? 64 : 24, 44);
    card->setSpacing(14);

    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("poemTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_byline = new QLabel(m_card);
    m_byline->setObjectName(QStringLiteral("poemByline"));
    m_byline->setAlignment(Qt::AlignCenter);
    m_lines = new QLabel(m_card);
    m_lines->setObjectName(QStringLiteral("poemLines"));
    m_lines->setAlignment(Qt::AlignCenter);
    m_lines->setWordWrap(true);
    m_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->addWidget(m_title);
    card->addWidget(m_byline);
    card->addSpacing(12);
    card->addWidget(m_lines);

    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 40));
    m_card->setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The narrow card takes stretch 1 and fills the width between the side stretches. The desktop
    // card stays at its size hint, at least 560 wide, and centred.
    row->addWidget(m_card, form == Form::desktop ? 0 : 1);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    if (form == Form::desktop)
        m_card->setMinimumWidth(560);
}

void PoemPreviewView::refresh(const HomeShellState& state) {
    const auto poem = state.currentPoem();
    // Without a poem, the previous text and styles stay as they were.
    if (!poem)
        return;
    const VelmoPalette& pal = paletteFor(state.skin());
    const LocaleItem& loc = state._activeLocale;
    const bool wide = m_form == Form::desktop;

    m_card->setStyleSheet(
        QStringLiteral("#poemCard { background: %1; border: 1px solid %2; border-radius: 18px; }")
            .arg(css(pal.surface), css(pal.border)));
    m_title->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: 700; letter-spacing: 2px;")
            .arg(css(pal.ink))
            .arg(wide ? 34 : 26));
    m_byline->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; letter-spacing: 1px;")
                                .arg(css(pal.inkMuted))
                                .arg(wide ? 17 : 15));
    m_lines->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; line-height: 180%;")
                               .arg(css(pal.ink))
                               .arg(wide ? 28 : 22));

    m_title->setText(poem->titleFor(loc));
    QStringList by;
    // The dynasty is added in brackets only when it is non-empty, then the author, joined with a
    // space.
    if (!poem->dynastyFor(loc).isEmpty())
        by << QStringLiteral("〔%1〕").arg(poem->dynastyFor(loc));
    by << poem->authorFor(loc);
    m_byline->setText(by.join(QStringLiteral(" ")));
    QStringList lines;
    // Each line is HTML-escaped because the joined lines are shown as rich text; a '<' or '&' in a
    // poem line would otherwise be read as markup.
    for (const QString& l : poem->linesFor(loc))
        lines << l.toHtmlEscaped();
    m_lines->setText(
        QStringLiteral("<div style=\"line-height:180%\">%1</div>").arg(lines.join(QStringLiteral("<br>"))));
}

} // namespace velmo
