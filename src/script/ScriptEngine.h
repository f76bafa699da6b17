// The script engine: starting a script, the line interpreter with its
// directives and paging, and the pacing of lines by the text timer and the
// mouse on the text area. It works on the state record and shows what it
// does through the view.
#pragma once

#include "core/GameState.h"
#include "core/Turns.h"
#include "core/View.h"
#include "script/FileTable.h"

#include <QString>
#include <optional>

class Pictures;

// Mouse button codes of the text area's MouseDown.
namespace mouse {
enum Button : short { Left = 1, Right = 2, Middle = 4 };
}

// What the engine needs from the game around it: the choice phase begins
// with a new state of the creature, and ">end" starts a new game.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void TimMokeroTimer() = 0;
    virtual void FormActivate() = 0;
};

class ScriptEngine {
public:
    static constexpr int kNormalPaceMs = 100;
    static constexpr int kSkipPaceMs = 1;

    ScriptEngine(GameState& state, View& view, Pictures& pictures, ScriptHost& host, Turns& turns)
        : s_(state), view_(view), pictures_(pictures), host_(host), turns_(turns)
    {
    }

    void TxtOpen(const QString& name);
    void TxtEnd();
    void SaySet(const QString& text);
    void TxtNext();

    // The toolkit's events.
    void TimSayTimer();
    void LblMouseDown(short button);
    void LblClick();

    FileTable& files() { return files_; }

private:
    // Steps 1 to 11 of a script start; `refuse` ends it with a message
    // instead of opening the file.
    void startScript(const QString& name, bool refuse);
    void failStart(const QString& message);
    bool choicePhase() const { return s_.PicComShown; }

    GameState& s_;
    View& view_;
    Pictures& pictures_;
    ScriptHost& host_;
    Turns& turns_;
    FileTable files_;
    // A start asked for while another start runs waits here (see TxtOpen).
    bool starting_ = false;
    std::optional<QString> pending_;
};
