// Picture drawing: a picture file is loaded into the scratch picture E at its
// natural size, then the whole of it is drawn stretched over the whole of its
// target panel. Every call decodes its file again; E keeps the last picture
// that loaded, whichever call loaded it.
#pragma once

#include "core/GameState.h"
#include "core/View.h"

#include <QString>

class Pictures {
public:
    Pictures(GameState& state, View& view) : s_(state), view_(view) {}

    // Draws img/NAME.gif on the main picture and shows it. An empty name
    // draws again what E holds.
    void PicDraw(const QString& name);
    void PicDraw(int number) { PicDraw(QString::number(number)); }
    // Draws img/Nm.gif on slot n's thumbnail. False when the file could not
    // be read or is no picture the game shows (the caller decides what
    // then); a file whose first image fails to decode later leaves the slot
    // blank.
    bool PicRepDraw(int n);

private:
    // Loads a picture into E; a failed load leaves E as it was.
    bool loadIntoE(const QString& path);

    GameState& s_;
    View& view_;
};
