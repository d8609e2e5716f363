/*
 * Hosts the widget as a frameless window on the desktop and renders offline snapshots through the
 * same painting function. WidgetHostWindow holds a timeline from its provider, shows its latest
 * due entry and keeps one single-shot timer aimed at the next entry or reload moment, capped at a
 * minute. It watches the store's directory so that a replaced store triggers a debounced timeline
 * reload. A left click opens the entry's link, a drag moves the window, and the context menu opens
 * the program or closes the widget; links go through openPoemLink with injectable openers.
 */
#include "widget/widget_host.h"

#include "widget/desktop_color_scheme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>

namespace velmo::widget {

namespace {
// The desktop clips a widget to rounded corners; the outline inside sits 7 in with radius 12.
constexpr qreal kContainerRadius = 19;
// Re-check at least this often so a suspended machine or a changed clock is noticed soon.
constexpr qint64 kMaxTickMs = 60 * 1000;
// A replace shows up as several directory events; one timeline request answers them all.
constexpr int kStoreSettleMs = 100;
} // namespace

void paintHostedWidget(QPainter& painter, const VelmoMacWidgetEntryView& view) {
    // The whole widget in points, from the family's size.
    const QRectF all(QPointF(0, 0), QSizeF(macWidgetSize(view.family())));
    QPainterPath shape;
    shape.addRoundedRect(all, kContainerRadius, kContainerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded clip is set before the fill, so both the container colour and the view stay
    // inside the rounded corners; save and restore give the caller back its painter state.
    painter.setClipPath(shape);
    painter.fillRect(all, view.containerBackground());
    view.paint(painter);
    painter.restore();
}

QImage renderMacWidget(const MacDailyPoemEntry& entry, MacWidgetFamily family, MacColorScheme scheme,
                       qreal scale) {
    const QSize size = macWidgetSize(family);
    // Pixel size is the family size times scale, e.g. 364 × 170 at scale 2 gives 728 × 340; the
    // device pixel ratio lets painting stay in points.
    QImage image(QSize(qRound(size.width() * scale), qRound(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // 96 dpi, so that point sizes resolve the same as on a usual screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // Transparent first, so the corners outside the rounded clip stay transparent in the PNG.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintHostedWidget(painter, VelmoMacWidgetEntryView(entry, family, scheme));
    painter.end();
    return image;
}

bool writeMacWidgetSnapshots(const QString& dir, const MacDailyPoemEntry& entry, MacColorScheme scheme,
                             qreal scale, QString* error) {
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    // Each family is written as its family name plus ".png"; the first failed write stops the loop
    // and leaves earlier files in place.
    for (MacWidgetFamily family : VelmoMacDailyWidget::supportedFamilies()) {
        const QString path = QDir(dir).filePath(macWidgetFamilyName(family) + QStringLiteral(".png"));
        if (!renderMacWidget(entry, family, scheme, scale).save(path, "PNG")) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}

// Frameless and kept below other windows; the store file comes from the given sources, else from
// the system location.
WidgetHostWindow::WidgetHostWindow(WidgetHostOptions options, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnBottomHint),
      m_options(std::move(options)), m_provider(m_options.clock, m_options.sources),
      m_storeFile(m_options.sources ? m_options.sources->storeFile : macWidgetStoreFile()) {
    setObjectName(VelmoMacDailyWidget::kind());
    setWindowTitle(VelmoMacDailyWidget::displayName());
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(macWidgetSize(m_options.family));

    // A desktop scheme tracker exists only when no fixed scheme was given; a change just triggers
    // a repaint.
    if (!m_options.scheme) {
        m_desktopScheme = new DesktopColorScheme(this, m_options.askPortal);
        connect(m_desktopScheme, &DesktopColorScheme::schemeChanged, this, [this] { update(); });
    }

    // Single-shot: schedule restarts it after every tick and reload.
    m_tickTimer.setSingleShot(true);
    connect(&m_tickTimer, &QTimer::timeout, this, &WidgetHostWindow::tick);
    m_storeSettle.setSingleShot(true);
    m_storeSettle.setInterval(kStoreSettleMs);
    // Each directory event restarts this 100 ms timer, so a burst of events leads to one reload
    // after it goes quiet.
    connect(&m_storeSettle, &QTimer::timeout, this, &WidgetHostWindow::reloadTimeline);

    // The host replaces store.json rather than editing it, which a watch on the
    // file itself would lose; the directory sees every replace.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &WidgetHostWindow::onStoreDirectoryChanged);
    // Watches are set before the first load, so a store change right after start is not missed.
    updateWatches();

    reloadTimeline();
}

WidgetHostWindow::~WidgetHostWindow() = default;

MacColorScheme WidgetHostWindow::colorScheme() const {
    if (m_options.scheme)
        return *m_options.scheme;
    // Light when neither a fixed scheme nor a tracker is available.
    return m_desktopScheme ? m_desktopScheme->scheme() : MacColorScheme::light;
}

QStringList WidgetHostWindow::watchedDirectories() const {
    return m_watcher->directories();
}

QDateTime WidgetHostWindow::now() const {
    return m_provider.now();
}

void WidgetHostWindow::reloadTimeline() {
    // The timeline is replaced first; showCurrent and schedule then work from the new one.
    m_provider.getTimeline([this](const MacTimeline& t) { m_timeline = t; });
    showCurrent();
    schedule();
    Q_EMIT timelineReloaded();
}

void WidgetHostWindow::tick() {
    // An invalid reloadAfter never causes a reload; ticks then only step between entries.
    if (m_timeline.reloadAfter.isValid() && now() >= m_timeline.reloadAfter) {
        reloadTimeline();
        return;
    }
    showCurrent();
    schedule();
}

void WidgetHostWindow::showCurrent() {
    // An empty timeline keeps whatever entry was last shown.
    if (m_timeline.entries.empty())
        return;
    const QDateTime at = now();
    // The last entry whose moment has come; the first while the clock is before all of them.
    const MacDailyPoemEntry* shown = &m_timeline.entries.front();
    for (const MacDailyPoemEntry& e : m_timeline.entries) {
        if (e.date <= at)
            shown = &e;
    }
    // Comparison covers every field, so a store change to colours alone still repaints; an
    // unchanged entry causes no repaint and no signal.
    if (*shown == m_current)
        return;
    m_current = *shown;
    // The cursor shows whether a click would open anything.
    setCursor(VelmoMacWidgetEntryView(m_current, m_options.family, colorScheme()).link()
                  ? Qt::PointingHandCursor
                  : Qt::ArrowCursor);
    update();
    Q_EMIT entryShown(m_current);
}

void WidgetHostWindow::schedule() {
    const QDateTime at = now();
    // The next wake-up is the earliest future entry or reloadAfter, whichever comes first.
    QDateTime next = m_timeline.reloadAfter;
    for (const MacDailyPoemEntry& e : m_timeline.entries) {
        if (e.date > at && (!next.isValid() || e.date < next))
            next = e.date;
    }
    // A moment already passed gives 0 ms and fires at once; one three minutes away gives 60000 ms,
    // after which it is re-evaluated. The cap keeps the value well inside int.
    const qint64 ms = next.isValid() ? std::clamp<qint64>(at.msecsTo(next), 0, kMaxTickMs) : kMaxTickMs;
    m_nextTickAt = at.addMSecs(ms);
    m_tickTimer.start(int(ms));
}

void WidgetHostWindow::updateWatches() {
    // Watch the store's folder, or while it does not exist yet the nearest
    // folder above it, so that its creation is noticed too.
    QString dir = QFileInfo(m_storeFile).absolutePath();
    // Walks up to the nearest existing folder, e.g. a store in /a/b with only /a existing watches
    // /a; reaching the root stops the loop.
    while (!QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            break;
        dir = up;
    }
    const QStringList current = m_watcher->directories();
    // An unchanged target leaves the watcher alone.
    if (current == QStringList{dir})
        return;
    if (!current.isEmpty())
        m_watcher->removePaths(current);
    // If not even the topmost folder exists, nothing is watched.
    if (QFileInfo(dir).isDir())
        m_watcher->addPath(dir);
}

void WidgetHostWindow::onStoreDirectoryChanged() {
    // Re-evaluated first so a newly created store folder starts being watched, then the reload is
    // debounced.
    updateWatches();
    m_storeSettle.start();
}

void WidgetHostWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintHostedWidget(painter, VelmoMacWidgetEntryView(m_current, m_options.family, colorScheme()));
}

void WidgetHostWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Only the press point is recorded; nothing opens until release.
    m_pressAt = event->globalPosition().toPoint();
    m_dragging = false;
}

void WidgetHostWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a recorded left press go to the default handling.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPoint delta = event->globalPosition().toPoint() - *m_pressAt;
    // Movement below the drag distance is ignored, so a slightly shaky click still counts as a
    // click.
    if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    // A drag moves the widget on the desktop instead of opening the poem.
    if (!m_dragging) {
        m_dragging = true;
        // The window manager takes over the move; clearing the press point makes the following
        // moves and the release inert.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            m_pressAt.reset();
            return;
        }
    }
    // Manual fallback: move by the delta, then rebase the press point so the next delta is
    // incremental.
    move(pos() + delta);
    m_pressAt = event->globalPosition().toPoint();
}

void WidgetHostWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // A click needs a recorded press, no drag and a release inside the widget.
    const bool click = m_pressAt && !m_dragging && rect().contains(event->position().toPoint());
    m_pressAt.reset();
    m_dragging = false;
    if (!click)
        return;
    const auto link = VelmoMacWidgetEntryView(m_current, m_options.family, colorScheme()).link();
    if (!link)
        return;
    // An injected opener takes precedence over the desktop openers.
    if (m_options.openLink)
        m_options.openLink(*link);
    else if (!openPoemLink(*link, desktopLinkOpeners()))
        qWarning("velmo widget: no handler for %s and no velmo program to start",
                 qPrintable(link->toString()));
}

void WidgetHostWindow::openVelmo() {
    const auto link = VelmoMacWidgetEntryView(m_current, m_options.family, colorScheme()).link();
    if (link && m_options.openLink) {
        m_options.openLink(*link);
        return;
    }
    if (link) {
        if (!openPoemLink(*link, desktopLinkOpeners()))
            qWarning("velmo widget: no velmo program to start");
        return;
    }
    // No poem to link to: start Velmo as it is.
    LinkOpeners openers = desktopLinkOpeners();
    // With no link, the program is started without arguments.
    openers.openUrl = [](const QUrl&) { return false; };
    if (!openPoemLink(QUrl(), openers))
        qWarning("velmo widget: no velmo program to start");
}

QMenu* WidgetHostWindow::buildContextMenu() {
    // The menu is parented to the window; the object names let its actions be found by name.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("widgetMenu"));
    QAction* open = menu->addAction(QStringLiteral("Open Velmo"));
    open->setObjectName(QStringLiteral("openVelmoAction"));
    connect(open, &QAction::triggered, this, &WidgetHostWindow::openVelmo);
    menu->addSeparator();
    QAction* close = menu->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeWidgetAction"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    return menu;
}

void WidgetHostWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = buildContextMenu();
    // Deleted when it closes, so each right click builds a fresh menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool openPoemLink(const QUrl& link, const LinkOpeners& openers) {
    // The URL opener is tried first; when it is absent or returns false, starting the program is
    // tried next.
    if (link.isValid() && !link.isEmpty() && openers.openUrl && openers.openUrl(link))
        return true;
    if (!openers.startProgram)
        return false;
    // A usable link is passed as the program's only argument.
    const QStringList args = link.isValid() && !link.isEmpty() ? QStringList{link.toString()} : QStringList{};
    QString program = QDir(openers.programDir).filePath(QStringLiteral("velmo"));
    // An executable named velmo beside this program is preferred, else one found on PATH; finding
    // none returns false.
    if (openers.programDir.isEmpty() || !QFileInfo(program).isExecutable())
        program = QStandardPaths::findExecutable(QStringLiteral("velmo"));
    return !program.isEmpty() && openers.startProgram(program, args);
}

namespace {
// xdg-open starts (and so "succeeds") even when nothing handles the scheme:
// ask the desktop whether a handler is registered first.
bool desktopHandles(const QUrl& url) {
    QProcess query;
    // Runs synchronously and can block for up to 2000 ms on each link opened.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + url.scheme()});
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // A non-empty answer names a registered handler.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

LinkOpeners desktopLinkOpeners() {
    // The URL opener checks for a handler before opening; programs start detached, and the program
    // directory is this executable's own.
    return {[](const QUrl& url) { return desktopHandles(url) && QDesktopServices::openUrl(url); },
            [](const QString& program, const QStringList& args) {
                return QProcess::startDetached(program, args);
            },
            QCoreApplication::applicationDirPath()};
}

} // namespace velmo::widget
