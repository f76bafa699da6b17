// Everything the game knows, in one plain record: the fields the procedures
// share, what each control shows, which panels are shown and how the timers
// are set. The procedures change it and then tell the view (core/View.h);
// the window draws from it and never keeps game state of its own.
//
// The names are those the game was designed with, where it has one; a
// glossary of the game's own names:
//   Fom        the form: the game's one window
//   Lbl        the text area, where script lines appear
//   Pic        the main picture; E the scratch picture a file is loaded
//              into before it is drawn (held by picture/Pictures.h)
//   PicCom     the choice panel (Com = command button): the answer buttons
//              Com(0..9), the report toggle and a score label
//   PicRepBak  the report board (Rep = report, Bak = backing panel), with a
//              thumbnail PicRep(n) and a slot label LblRep(n) per mood
//   ComRepSee  the buttons that show or hide the board: レポート on the
//              choice panel, 研究所 on the board; ComRep is 提出 (submit)
//   LblSeikai  the score labels (seikai = correct answer)
//   TimSay     the text timer (say: show the next line); TimMokero the
//              creature's state timer (mokero: the creature); BgmTim the
//              music poll
//   LineCnt    lines shown on the page; NextLine the line read ahead
//   LineMark   the mark behind the last line: ▼ page end, ▽ mid-page at
//              interval 0, or nothing
//   PageStop   normal pace (stop at each page end); false in skip mode
//   StateNo    the creature's current mood, 0..9
//   TxtNo      the file number of the script being read
//   TxtOpen, TxtNext, TxtEnd, SaySet, PicDraw, PicRepDraw, BgmOpen, BgmOn,
//   BgmPlay    the game's procedures; FormLoad, FormActivate, FormResize,
//              ComClick, LblMouseDown, TimSayTimer … are its controls'
//              events (Load, Activate, Resize, Click, MouseDown, Timer)
// Names of ours, in the same style but not the game's: AppPathShown, the
// fields under "what the controls show" (LblText, LblSeikaiText,
// LblRepText, ComText, PicComShown, PicRepBakShown, PicShown),
// TimerSettings, kMoods, and BgmMute (the mute key's procedure, music/).
// Script words: tugi (次, next) ends a script, >ive starts another, >jdg
// judges the score, >end starts a new game; opn is the opening, rep the
// review, end0 / end1 the endings, ttl the title picture, setumei (説明) the
// how-to-play page.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The number of moods, of answer buttons and of report slots.
constexpr int kMoods = 10;

// A timer as the game sets it: it ticks only while enabled with an interval
// above 0.
struct TimerSettings {
    bool enabled = false;
    int interval = 0;  // ms
    bool ticking() const { return enabled && interval > 0; }
};

struct GameState {
    // ---- the shared fields ----
    QString AppPath;  // the data folder, ending in a separator
    // The data folder's name in messages where AppPath cannot spell it (a
    // name in bytes that are not UTF-8 is reached another way); empty: AppPath.
    QString AppPathShown;
    QString ImgPath;
    QString TxtPath;
    short TxtNo = 0;
    std::uint8_t LineCnt = 0;
    QString NextLine;
    QString LineMark;
    bool PageStop = false;
    short Score = 0;
    std::array<QString, kMoods> MoodName;
    std::array<QString, kMoods> MoodHint;
    short StateNo = 0;

    // ---- what the controls show ----
    QString LblText;                          // the text area
    QString LblSeikaiText;                    // both score labels
    std::array<QString, kMoods> LblRepText;   // the report slots
    std::array<QString, kMoods> ComText;      // the answer buttons, as dealt
    bool PicComShown = true;                  // the choice panel
    bool PicRepBakShown = false;              // the report board
    bool PicShown = true;                     // the main picture

    // ---- the timers ----
    TimerSettings TimSay{false, 0};
    TimerSettings TimMokero{false, 10000};
};
