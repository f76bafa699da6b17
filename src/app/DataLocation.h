// Where the game's data folder is: found from the program's real path as
// bytes, so that a folder whose name is not UTF-8 (an archive unpacked
// without converting its Shift_JIS names) works like any other.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct DataLocation {
    QString path;   // what the game opens its files below
    QString shown;  // the folder's name for the player
};

// The folder that holds the running program; nullopt when the system cannot
// say (the caller falls back on the toolkit's idea of it).
std::optional<DataLocation> programDataLocation();

// FOLDER as the system gave it; nullopt when it is not a folder that opens.
std::optional<DataLocation> dataLocationAt(const QByteArray& folder);

// A file name for the player: UTF-8 as it is, other bytes read as Shift_JIS
// when they are that, else UTF-8 with a replacement mark for each bad byte.
QString shownFileName(const QByteArray& name);
