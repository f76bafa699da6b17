// The game's command line, read before anything else starts: what to do and
// which data folder to play. No display is needed to read it.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct CommandLine {
    enum class Action { Play, Help, Version, Fail };
    Action action = Action::Play;
    // --data DIR as the system gave it: bytes, so that any folder name works.
    // Empty: the data folder beside the program.
    QByteArray dataDir;
    // --start NAME: the script the first game begins with instead of the
    // opening, for authors trying an ending. Empty: the opening.
    QString startScript;
    // For Fail: the one line to print.
    QString error;
};

// `args` are the arguments after the program's name.
CommandLine parseCommandLine(const std::vector<QByteArray>& args);

// What --help prints.
QString commandLineHelp();
