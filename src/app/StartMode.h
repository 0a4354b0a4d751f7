// How the window program starts: the main window with its menus, or operator mode, the
// production station alone for one job. An administrator makes operator mode the only mode of
// a machine with [Operator] Job=NAME (and optionally Reader=SPEC) in the system-wide settings
// file, which neither the user's own settings nor the command line can change.
#pragma once

#include <QString>

#include <optional>

namespace velmar {

// What the command line asks for.
struct StartRequest {
    bool operatorMode = false;        // --operator
    QString job{};                    // --job; empty: not given
    std::optional<QString> reader{};  // --reader; nothing: not given
    QString file{};                   // a document to open; empty: none
};

// The administrator's [Operator] group.
struct AdminSetting {
    QString file{};                   // where it was read from, for the messages
    std::optional<QString> job{};     // nothing: no Job key, operator mode is the user's choice
    std::optional<QString> reader{};  // nothing: the command line's or the default reader
};

struct StartMode {
    bool operatorMode = false;
    QString job{};
    QString reader{};
};

inline constexpr char kDefaultReader[] = "sim";

// <Qt's settings folder>/<organization>/<application>.conf, on Debian
// /etc/xdg/<organization>/<application>.conf. Qt's own system scope (QSettings::SystemScope)
// reads the folders of XDG_CONFIG_DIRS instead, which every user can set for the programs
// they start; this path follows no variable.
QString adminSettingsFile();

// The [Operator] group of file; a file that does not exist sets nothing.
AdminSetting readAdminSetting(const QString& file);

// The mode the request and the administrator's setting give together; nothing, with the
// reason in *error, when the request contradicts the setting or operator mode has no job.
std::optional<StartMode> chooseStartMode(const StartRequest& request, const AdminSetting& admin, QString* error);

}  // namespace velmar
