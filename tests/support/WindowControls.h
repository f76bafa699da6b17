// The window's controls for tests, found by name as a player's tools would.
#pragma once

#include "app/ClickLabel.h"
#include "app/Controls.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"
#include "app/WindowPlacement.h"

#include <QLabel>
#include <QPushButton>

inline Controls ui(const QWidget& window) { return Controls::of(window); }
