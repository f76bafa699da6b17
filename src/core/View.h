// What the game asks of whatever shows it. The procedures change the state
// record first and then call one of these, so a view may draw straight from
// the values it is given; the window (app/Fom.h) draws with widgets, the
// rules' tests and the headless player use a recording fake
// (tests/support/FakeView.h).
#pragma once

#include "core/GameState.h"
#include "core/Picture.h"

#include <QImage>
#include <QString>

class View {
public:
    enum class Panel { Pic, PicCom, PicRepBak };
    // The music poll, BgmTim, is not here: it runs for the whole game and
    // the window drives it by itself.
    enum class Timer { TimSay, TimMokero };

    virtual ~View() = default;

    virtual void showText(const QString& text) = 0;           // the text area
    virtual void showScore(const QString& text) = 0;          // both score labels
    virtual void showReportSlot(int n, const QString& text) = 0;
    virtual void showAnswerCaption(int n, const QString& text) = 0;
    virtual void setPanelShown(Panel panel, bool shown) = 0;

    // The main picture and the thumbnails keep what is drawn until cleared;
    // a drawing is the whole picture stretched over the whole panel.
    virtual void clearPic() = 0;
    virtual void drawPic(const QImage& picture) = 0;
    virtual void clearPicRep(int n) = 0;
    virtual void drawPicRep(int n, const Picture& picture) = 0;

    // Setting an interval restarts the timer's count even when it does not
    // change; enabling a timer that runs does not.
    virtual void setTimerInterval(Timer timer, int ms) = 0;
    virtual void setTimerEnabled(Timer timer, bool on) = 0;

    // A modal message; the game goes on when the player has closed it.
    virtual void showMessage(const QString& text) = 0;
};
