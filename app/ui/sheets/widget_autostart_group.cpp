/*
 * Adds a switch that turns automatic start of the widget on or off, placed as a GroupCard on the
 * settings page. ToggleSwitch paints a pill-shaped track and knob from the page's theme.
 * WidgetAutostartGroup reloads its texts and the switch state on every page redraw and whenever it
 * is shown. A switch click writes through WidgetAutostart and then refreshes, so the switch shows
 * what setEnabled left behind. A click anywhere in the row acts on the switch.
 */
#include "app/ui/sheets/widget_autostart_group.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/services/widget_autostart.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/sheets/settings_page.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmo {

ToggleSwitch::ToggleSwitch(const ReaderTheme* theme, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    return QSize(48, 28);
}

// Draws in layers: the track, then a hover or press tint, then the focus ring, then the knob.
void ToggleSwitch::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double radius = track.height() / 2;
    // A checked track is filled with the accent and has no outline; an unchecked one uses the
    // alternate surface with a border.
    p.setPen(isChecked() ? Qt::NoPen : QPen(t.pal.border, 1.5));
    p.setBrush(isChecked() ? t.pal.accent : t.pal.surfaceAlt);
    p.drawRoundedRect(track, radius, radius);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? t.pressFill() : t.hoverFill());
        p.drawRoundedRect(track, radius, radius);
    }
    if (hasFocus()) {
        p.setPen(QPen(t.pal.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1.5, radius + 1.5);
    }
    // On sits at the end of the reading direction.
    const bool atEnd = isChecked() != (layoutDirection() == Qt::RightToLeft);
    // At the default 48x28 size the track is 44x24, so the knob is 18 across and sits 3 px inside
    // the track's ends.
    const double knob = track.height() - 6;
    const double x = atEnd ? track.right() - 3 - knob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? QColor(Qt::white) : t.pal.inkMuted);
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

WidgetAutostartGroup::WidgetAutostartGroup(SettingsPage& page, HomeShellState& state)
    : GroupCard(&page.theme(), Icon::pip, &page), m_page(page), m_state(state) {
    setObjectName(QStringLiteral("widgetAutostartGroup"));
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("widgetAutostartRow"));
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_label = new QLabel(m_row);
    m_label->setObjectName(QStringLiteral("widgetAutostartLabel"));
    m_label->setWordWrap(true);
    m_hint = new QLabel(m_row);
    m_hint->setObjectName(QStringLiteral("widgetAutostartHint"));
    m_hint->setWordWrap(true);
    texts->addWidget(m_label);
    texts->addWidget(m_hint);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(&page.theme(), m_row);
    m_switch->setObjectName(QStringLiteral("widgetAutostartSwitch"));
    // clicked carries the new checked state, which toggled writes out.
    connect(m_switch, &ToggleSwitch::clicked, this, &WidgetAutostartGroup::toggled);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    body()->addWidget(m_row);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("widgetAutostartStatus"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();
    body()->addWidget(m_error);
    connect(&m_page, &SettingsPage::redrawn, this, &WidgetAutostartGroup::refresh);
    refresh();
}

void WidgetAutostartGroup::restyle() {
    const ReaderTheme& t = m_page.theme();
    applyTheme();
    m_label->setFont(t.ui(14, QFont::Bold));
    styleLabel(m_label, t.pal.ink);
    m_hint->setFont(t.ui(12));
    styleLabel(m_hint, t.pal.inkMuted);
    m_error->setFont(t.ui(12.5, QFont::DemiBold));
    styleLabel(m_error, t.dark() ? QColor(0xFFFF8A80) : QColor(0xFFB3261E));
    m_switch->update();
}

void WidgetAutostartGroup::refresh() {
    const ReaderTheme& t = m_page.theme();
    // Keeps its own copy because the page's theme is changed in place; restyle runs only when the
    // page's theme differs from that copy.
    if (!m_hasStyle || !(t == m_styled)) {
        m_styled = t;
        m_hasStyle = true;
        restyle();
    }
    const QString code = m_state._activeLocale.code;
    auto str = [&code](const char* key) { return I18nExtra::widgetAutostart(code, QLatin1String(key)); };
    setTitle(str("widgetAutostartTitle"));
    m_label->setText(str("widgetAutostartLabel"));
    m_hint->setText(str("widgetAutostartHint"));
    m_switch->setAccessibleName(m_label->text());
    // The switch state is read back from WidgetAutostart::isEnabled on every refresh, not taken
    // from the click.
    m_switch->setChecked(WidgetAutostart::isEnabled());
    m_error->setText(
        str("widgetAutostartFailed").arg(QDir::toNativeSeparators(WidgetAutostart::entryPath())));
    // The failure text is always filled in with the entry path, but shown only while the last
    // setEnabled call failed.
    m_error->setVisible(m_failed);
}

void WidgetAutostartGroup::toggled(bool on) {
    // A false result from setEnabled marks failure until the next toggle.
    m_failed = !WidgetAutostart::setEnabled(on);
    refresh(); // the switch shows what is on disk, whatever happened
    Q_EMIT m_page.changedByUser();
}

void WidgetAutostartGroup::showEvent(QShowEvent* event) {
    GroupCard::showEvent(event);
    refresh(); // the entry may have changed outside the app since the page was last open
}

// Presses inside the row are accepted here so the card does not handle them; the matching release
// clicks the switch.
void WidgetAutostartGroup::mousePressEvent(QMouseEvent* event) {
    if (m_row->geometry().contains(event->position().toPoint()))
        event->accept();
    else
        GroupCard::mousePressEvent(event);
}

void WidgetAutostartGroup::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release inside the row clicks the switch; any other release goes to
    // GroupCard, even though its press was accepted above.
    if (event->button() == Qt::LeftButton && m_row->geometry().contains(event->position().toPoint()))
        m_switch->click();
    else
        GroupCard::mouseReleaseEvent(event);
}

} // namespace velmo
