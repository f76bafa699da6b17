// Setting a timer: the state record first, then the view that runs it.
#pragma once

#include "core/GameState.h"
#include "core/View.h"

inline TimerSettings& timerOf(GameState& s, View::Timer t)
{
    return t == View::Timer::TimSay ? s.TimSay : s.TimMokero;
}

inline void setTimerInterval(GameState& s, View& view, View::Timer t, int ms)
{
    timerOf(s, t).interval = ms < 0 ? 0 : ms;
    view.setTimerInterval(t, ms);
}

inline void setTimerEnabled(GameState& s, View& view, View::Timer t, bool on)
{
    timerOf(s, t).enabled = on;
    view.setTimerEnabled(t, on);
}
