#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;

namespace velmo::host {

// One Velmo per user: a later launch asks the running one to come to the
// front and then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    // In the user's runtime directory, so only this user can reach it.
    static QString defaultSocketPath();

    // True when a running Velmo took the request to raise its window (and,
    // when link is a poem link, to open that poem).
    bool askRunningToRaise(const QString& link = {});
    // Starts answering later launches; false when the socket cannot be made.
    bool listen();

    // A command-line argument that is a poem link, "velmo://poem/<slug>" with
    // a slug of letters, digits, "-" and "_", in that normal form; else nothing.
    static std::optional<QString> poemLinkFromArgument(const QString& argument);

Q_SIGNALS:
    void raiseRequested();
    // A later launch carried a poem link (always one poemLinkFromArgument accepts).
    void linkRequested(const QString& link);

private:
    QString m_path;
    QLocalServer* m_server = nullptr;
};

} // namespace velmo::host
