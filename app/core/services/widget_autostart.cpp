/*
 * Manages a login autostart entry for the widget program as a desktop entry file in the user's
 * config directory. setEnabled either writes the text built by entryText, which quotes the program
 * through execArgument, or removes the file. isEnabled reads the same file back, so the file on
 * disk is the only state. Writing goes through a save file, so a reader sees either the old entry
 * or the complete new one.
 */
#include "app/core/services/widget_autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmo {

namespace {

// Characters that make an Exec argument need quotes (Desktop Entry "Exec" key).
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

// Detects any C0 control character or DEL; entryText refuses such paths rather than escaping them.
bool hasControlCharacter(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

QString WidgetAutostart::programName() {
    return QStringLiteral("VelmoMacWidgetExtension");
}

QString WidgetAutostart::defaultProgram() {
    // Without an application object there is no application directory to look in, so the bare name
    // is returned.
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QCoreApplication::applicationDirPath() + QLatin1Char('/') + programName());
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return programName();
}

QString WidgetAutostart::entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/velmo-widget.desktop");
}

bool WidgetAutostart::isEnabled() {
    QFile file(entryPath());
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true; // there, though we cannot look inside: the desktop still sees it
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header stops the reading of keys until the next [Desktop Entry]
            // header, so keys in other groups are ignored.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        // Blank lines and any line without '=' are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys and values are compared exactly, so Hidden=True or a localized key does not count
        // as off.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    // An entry with neither key, or with those keys set to other values, reads as on.
    return true;
}

QString WidgetAutostart::execArgument(const QString& program) {
    QString arg = program;
    // An empty program is also quoted, becoming two quote marks, so it still forms one argument.
    bool quote = arg.isEmpty();
    for (QChar c : program)
        quote = quote || kReserved.contains(c);
    if (quote) {
        QString inner;
        for (QChar c : program) {
            // Inside quotes only these four characters are escaped with a backslash; /opt/my app
            // becomes "/opt/my app".
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                inner += QLatin1Char('\\');
            inner += c;
        }
        arg = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    // Percent signs are doubled in every case, since a single % begins a field code in an Exec
    // line.
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The value itself is a desktop-entry string: its backslashes are escaped once more.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return arg;
}

QString WidgetAutostart::entryText(const QString& program) {
    // An empty or control-character path gives an empty text, which setEnabled treats as failure.
    if (program.isEmpty() || hasControlCharacter(program))
        return {};
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=Velmo Poem of the Day\n"
                          "Name[zh_CN]=青吟阁 · 每日一诗\n"
                          "Name[zh_TW]=青吟閣 · 每日一詩\n"
                          "Name[zh_HK]=青吟閣 · 每日一詩\n"
                          "Comment=Keep today's classical Chinese poem on the desktop\n"
                          "Exec=") +
           execArgument(program) +
           QStringLiteral("\n"
                          "Icon=velmo\n"
                          "Terminal=false\n"
                          "StartupNotify=false\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

bool WidgetAutostart::setEnabled(bool on, const QString& program) {
    const QString path = entryPath();
    // Turning autostart off succeeds when there is no file or when the file was removed.
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    const QString text = entryText(program);
    if (text.isEmpty())
        return false;
    // The autostart directory may not exist yet, so it is created first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // Nothing replaces the entry until commit, so a failed write leaves any old file in place.
    return file.commit();
}

} // namespace velmo
