// Start-up on a real desktop: the application object, made so that a session
// without a display or without a D-Bus session bus gets a plain outcome.
#pragma once

#include <QApplication>
#include <memory>

// Makes the application object. With no session bus it makes sure none is
// started for the game (that would write files); with no display to open it
// ends the program with one line on stderr and exit status 1.
std::unique_ptr<QApplication> openDesktop(const char* programName);
