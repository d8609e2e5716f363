#pragma once

#include <QString>

namespace velmo {

// Starting the poem-of-the-day widget at login, through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/velmo-widget.desktop). The entry on disk is the
// only record: the switch shows what is there, so an entry removed by hand or
// by the desktop's own settings reads as off.
class WidgetAutostart {
public:
    // Name of the widget program.
    static QString programName();
    // The widget program beside the running one when it is there, else its bare
    // name, found on PATH at login.
    static QString defaultProgram();
    static QString entryPath();

    // True while an entry exists that the desktop would start (not Hidden, not
    // switched off by the GNOME key).
    static bool isEnabled();

    // Writes (replacing, atomically) or removes the entry; false when the file
    // could not be written or removed, or the program path cannot be an Exec line.
    static bool setEnabled(bool on, const QString& program = defaultProgram());

    // The entry's text for a program path; empty when the path cannot be written
    // into an Exec line safely (control characters).
    static QString entryText(const QString& program);
    // The program as one Exec argument: quoted and escaped when it needs it.
    static QString execArgument(const QString& program);
};

} // namespace velmo
