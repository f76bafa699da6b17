// Keeps libpulse (inside SDL's PulseAudio output) from writing files: left
// to itself, a client without a cookie makes ~/.config/pulse/cookie, and one
// that finds no server's folder makes it (a link in ~/.config/pulse to a new
// folder in /tmp without a session, or $XDG_RUNTIME_DIR/pulse with one). The
// game sets, in its own environment before SDL starts, only what changes
// none of that on a desktop where a server runs: a cookie read from
// /dev/zero where there is no cookie to read (a local server knows its own
// user without one), and the system server alone where the folder of a
// server of one's own does not exist (so no such server can be reached). A
// player's own PULSE_COOKIE, PULSE_SERVER or default-server is kept.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

struct PulseLookup {
    std::function<QByteArray(const char*)> env;  // empty when not set
    std::function<bool(const QString&)> isFile;
    std::function<bool(const QString&)> isDir;   // following links
    std::function<QByteArray(const QString&)> read;
    std::function<QStringList(const QString&)> confFiles;  // the *.conf in a folder
    QString accountHome;  // the home libpulse uses when HOME is not set
    QString hostName;
};

// The variables to set, in order.
QList<QPair<QByteArray, QByteArray>> pulseSettings(const PulseLookup& look);

// Sets them in this process (on Linux; elsewhere there is no libpulse).
void quietPulse();
