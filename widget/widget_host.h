#pragma once

#include "widget/VelmoMacWidget.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class QMenu;

namespace velmo::widget {

class DesktopColorScheme;

// Our small stand-in for a system widget host: it runs the timeline provider,
// shows the current entry in a frameless desktop window, moves on at each
// entry's date, asks again at the reload moment and whenever the group store
// is replaced, follows the desktop's colour scheme and opens the entry's link.
struct WidgetHostOptions {
    MacWidgetFamily family = MacWidgetFamily::medium;
    std::optional<MacColorScheme> scheme;      // fixed scheme; otherwise the desktop's
    VelmoMacTimelineProvider::Clock clock;     // empty: the system clock
    std::optional<MacWidgetSources> sources;   // empty: the system's
    std::function<void(const QUrl&)> openLink; // empty: the desktop's URL handler, else the velmo program
    bool askPortal = true;                     // tests keep D-Bus out of the picture
};

// Opens a poem link with the desktop's handler for it; when none takes it
// (Velmo not installed as the link's handler), starts the `velmo` program
// found beside this one, else on the PATH, with the link as its argument.
// False when neither worked.
struct LinkOpeners {
    std::function<bool(const QUrl&)> openUrl;                             // the desktop's handler
    std::function<bool(const QString&, const QStringList&)> startProgram; // detached start
    QString programDir;                                                   // where this program lives
};
bool openPoemLink(const QUrl& link, const LinkOpeners& openers);
LinkOpeners desktopLinkOpeners();

class WidgetHostWindow : public QWidget {
    Q_OBJECT
public:
    explicit WidgetHostWindow(WidgetHostOptions options, QWidget* parent = nullptr);
    ~WidgetHostWindow() override;

    const MacTimeline& timeline() const { return m_timeline; }
    const MacDailyPoemEntry& currentEntry() const { return m_current; }
    MacColorScheme colorScheme() const;
    MacWidgetFamily family() const { return m_options.family; }
    QString storeFile() const { return m_storeFile; }
    QStringList watchedDirectories() const;
    // When the next tick is due, for callers that drive the clock themselves.
    QDateTime nextTickAt() const { return m_nextTickAt; }

    // The right-click menu: "Open Velmo" and "Close".
    QMenu* buildContextMenu();
    // What a click does: the poem's link, or Velmo itself when there is none.
    void openVelmo();

public Q_SLOTS:
    // Asks the provider for a new timeline and shows its current entry.
    void reloadTimeline();
    // Re-evaluates against the clock: the entry whose date has come, or a new
    // timeline once the reload moment has passed.
    void tick();

Q_SIGNALS:
    void timelineReloaded();
    void entryShown(const velmo::widget::MacDailyPoemEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QDateTime now() const;
    void showCurrent();
    void schedule();
    void updateWatches();
    void onStoreDirectoryChanged();

    WidgetHostOptions m_options;
    VelmoMacTimelineProvider m_provider;
    QString m_storeFile;
    DesktopColorScheme* m_desktopScheme = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_tickTimer;
    QTimer m_storeSettle;
    MacTimeline m_timeline;
    MacDailyPoemEntry m_current;
    QDateTime m_nextTickAt;
    std::optional<QPoint> m_pressAt;
    bool m_dragging = false;
};

// The container the host puts around a view (its background, rounded corners)
// and the view itself, in logical coordinates from the painter's origin.
void paintHostedWidget(QPainter& painter, const VelmoMacWidgetEntryView& view);
QImage renderMacWidget(const MacDailyPoemEntry& entry, MacWidgetFamily family, MacColorScheme scheme,
                       qreal scale = 2);
// Writes small.png, medium.png and large.png into `dir`; false with a reason when one fails.
bool writeMacWidgetSnapshots(const QString& dir, const MacDailyPoemEntry& entry, MacColorScheme scheme,
                             qreal scale = 2, QString* error = nullptr);

} // namespace velmo::widget
