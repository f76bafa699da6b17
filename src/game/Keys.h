// What a key does: the keyboard stands in for the mouse, so every key
// either means a click the player could make with the mouse (on the text
// area, on an answer or board button) or one of the few things only a key
// does (focus, mute, the key list). The window turns the toolkit's events
// into a Press and carries out the Action with the very procedures the
// mouse reaches; nothing here touches a widget.
#pragma once

#include "core/GameState.h"

#include <QString>
#include <QtCore/qnamespace.h>

namespace keys {

// Which controls take input: the text area while a script runs, the choice
// panel, or the report board over it.
enum class Phase { Script, Choice, Board };

Phase phaseOf(const GameState& s);
// The last line shown ended its page: the script waits for a click.
bool atPageEnd(const GameState& s);

enum class Action {
    None,
    LeftClick,      // a left click on the text area
    RightClick,     // a right click on the text area
    Answer,         // a click on the answer button `row` places from the top
    Board,          // a click on the visible board button: レポート or 研究所
    Activate,       // a click on the focused button, if one has the focus
    FocusNext,      // the focus to the next button of the visible panel
    FocusPrevious,
    ToggleMute,
    Help,           // the list of keys
    // The backlog over the text area: the pages already read. Older opens
    // it at the newest such page; Newer past the newest closes it.
    BacklogOlder,
    BacklogNewer,
    BacklogClose,
};

struct Decision {
    Action action = Action::None;
    int row = 0;  // Answer: 0 is the top-most button
    bool operator==(const Decision&) const = default;
};

struct Press {
    int key = 0;  // a Qt::Key
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
};

struct Situation {
    Phase phase = Phase::Script;
    bool atPageEnd = false;
    // The phase when the held key went down; only its auto-repeats ask.
    Phase pressedIn = Phase::Script;
    bool skipping = false;     // skip mode (PageStop false)
    bool backlogOpen = false;
};

// The game waits for the player: at a page end in normal pace, or in the
// choice phase. Only then does the backlog open; nothing runs under it.
bool waits(const Situation& at);

// A held key repeats only page turning, only within the phase it was
// pressed in and never at a page end: it goes one line per repeat, as fast
// clicks would, and stops where the page does. Every other key acts once
// per press.
Decision decide(const Press& press, const Situation& situation);

// Ctrl held skips, as in other games of this kind, and letting it go
// returns to normal pace with a left click, which stops at the next page
// end. A press shorter than a tap keeps the skip, as before: a tap and a
// hold are told apart by how long the key was down.
constexpr long long kTapMs = 300;
Decision decideRelease(int key, long long heldMs, const Situation& situation);

// What one notch of the wheel does: down is a left click on the text area
// while a script runs; up opens the backlog while the game waits; with the
// backlog open they page through it.
Action wheelAction(bool down, const Situation& situation);

// Tells the repeats of a held key from new presses. The toolkit marks most
// of them, but not all: under X a repeat is a release and a press at the
// same moment, which the toolkit sometimes takes for a real release and
// press, and while a screen reader listens on the accessibility bus every
// key comes back from it unmarked and without the window system's time. No
// finger lets go of a key and presses it again within a few milliseconds.
// A release and a press this close together are one repeat of a held key:
// they come at once, and a quick tap keeps a key up ten times as long.
constexpr long long kRepeatPairMs = 20;

class HeldKeys {
public:
    // Times in milliseconds of a steady clock, taken as the events arrive.
    void released(int key, long long timeMs);
    bool repeats(int key, long long timeMs, bool markedRepeat) const;

private:
    int key_ = 0;  // none released yet
    long long releasedAt_ = 0;
};

// The wheel turns a page by notches: one left click for each full notch
// down, however finely a touchpad splits it.
class WheelNotches {
public:
    // `angleDelta` in eighths of a degree, positive away from the player;
    // returns how many notches this completes, positive down, negative up.
    int add(int angleDelta);
    void reset() { pending_ = 0; }

private:
    int pending_ = 0;
};

// The list of keys shown by the help key.
QString helpText();

}  // namespace keys
