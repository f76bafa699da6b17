#include "game/Keys.h"

#include "script/LineRules.h"

namespace keys {

namespace {

constexpr int kNotch = 120;

// Keys pressed with Ctrl, Alt or Meta are the desktop's or another
// program's, not the game's.
bool plain(Qt::KeyboardModifiers m)
{
    return !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool turnsPage(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space
           || key == Qt::Key_PageDown || key == Qt::Key_Down;
}

Decision onScript(int key)
{
    if (turnsPage(key))
        return {Action::LeftClick};
    if (key == Qt::Key_Tab)
        return {Action::RightClick};
    return {};
}

// The choice panel and the board take the same keys, but only the choice
// panel has answers.
Decision onButtons(int key, Phase phase)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return {Action::Activate};
    case Qt::Key_Tab:
    case Qt::Key_Down:
    case Qt::Key_Right: return {Action::FocusNext};
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Left: return {Action::FocusPrevious};
    case Qt::Key_R: return {Action::Board};
    default: break;
    }
    if (phase == Phase::Choice && key >= Qt::Key_0 && key <= Qt::Key_9)
        return {Action::Answer, key == Qt::Key_0 ? 9 : key - Qt::Key_1};
    return {};
}

}  // namespace

Phase phaseOf(const GameState& s)
{
    if (s.PicRepBakShown)
        return Phase::Board;
    return s.PicComShown ? Phase::Choice : Phase::Script;
}

bool atPageEnd(const GameState& s) { return s.LineMark == lines::kPageEnd; }

bool waits(const Situation& at)
{
    return at.phase == Phase::Choice || (at.phase == Phase::Script && at.atPageEnd && !at.skipping);
}

namespace {

// While the backlog is open only its own keys act: the game under it stays
// as it is.
Decision onBacklog(const Press& press)
{
    switch (press.key) {
    case Qt::Key_PageUp:
    case Qt::Key_Up: return {Action::BacklogOlder};
    case Qt::Key_PageDown:
    case Qt::Key_Down: return {Action::BacklogNewer};
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!press.autoRepeat)
            return {Action::BacklogClose};
        break;
    default: break;
    }
    return {};
}

}  // namespace

Decision decide(const Press& press, const Situation& at)
{
    if (at.backlogOpen && plain(press.modifiers)) {
        if (!press.autoRepeat && (press.key == Qt::Key_M || press.key == Qt::Key_F1))
            return {press.key == Qt::Key_M ? Action::ToggleMute : Action::Help};
        return onBacklog(press);
    }
    // Ctrl on its own is a key, not a modifier: it skips, as in other games
    // of this kind.
    if (press.key == Qt::Key_Control) {
        if (press.autoRepeat || at.phase != Phase::Script || at.backlogOpen)
            return {};
        return {Action::RightClick};
    }
    if (!plain(press.modifiers) || at.backlogOpen)
        return {};
    if (press.key == Qt::Key_PageUp)
        return !press.autoRepeat && waits(at) ? Decision{Action::BacklogOlder} : Decision{};
    // Escape closes what lies over the game, as its own close button does;
    // it never ends the game.
    if (press.key == Qt::Key_Escape)
        return !press.autoRepeat && at.phase == Phase::Board ? Decision{Action::Board} : Decision{};
    if (press.autoRepeat) {
        if (at.phase == Phase::Script && at.pressedIn == Phase::Script && !at.atPageEnd
            && turnsPage(press.key))
            return {Action::LeftClick};
        return {};
    }
    if (press.key == Qt::Key_M)
        return {Action::ToggleMute};
    if (press.key == Qt::Key_F1)
        return {Action::Help};
    return at.phase == Phase::Script ? onScript(press.key) : onButtons(press.key, at.phase);
}

void HeldKeys::released(int key, long long timeMs)
{
    key_ = key;
    releasedAt_ = timeMs;
}

bool HeldKeys::repeats(int key, long long timeMs, bool markedRepeat) const
{
    return markedRepeat
           || (key_ != 0 && key == key_ && timeMs >= releasedAt_ && timeMs - releasedAt_ <= kRepeatPairMs);
}

Decision decideRelease(int key, long long heldMs, const Situation& at)
{
    if (key != Qt::Key_Control || heldMs < kTapMs || at.backlogOpen)
        return {};
    // Only a skip still running ends: the script may have ended under the
    // key, or a new script started it afresh in normal pace.
    if (at.phase != Phase::Script || !at.skipping)
        return {};
    return {Action::LeftClick};
}

Action wheelAction(bool down, const Situation& at)
{
    if (at.backlogOpen)
        return down ? Action::BacklogNewer : Action::BacklogOlder;
    if (down)
        return at.phase == Phase::Script ? Action::LeftClick : Action::None;
    return waits(at) ? Action::BacklogOlder : Action::None;
}

int WheelNotches::add(int angleDelta)
{
    // Turning the other way cancels what was gathered towards a notch.
    if (angleDelta == 0)
        return 0;
    if ((angleDelta > 0) != (pending_ > 0))
        pending_ = 0;
    pending_ += angleDelta;
    const int notches = pending_ / kNotch;
    pending_ %= kNotch;
    return -notches;
}

QString helpText()
{
    return QStringLiteral(
        "キーでも遊べます。\n"
        "\n"
        "Enter・Space・PageDown・↓・ホイール下：次へ（左クリック）\n"
        "Tab・Ctrl：スキップ（右クリック）　Ctrl を押したままなら、離すと止まる\n"
        "1～9・0：上から1～10番目の答え\n"
        "R：レポートを開く・閉じる\n"
        "Tab・Shift+Tab・矢印：ボタンを選ぶ　Enter・Space：押す\n"
        "PageUp・ホイール上：読んだページを見る（ページの終わりと答えるとき）\n"
        "　PageUp・↑：前へ　PageDown・↓・ホイール下：次へ　Esc・Enter・クリック：閉じる\n"
        "Esc：レポートを閉じる（研究所）・キーの一覧を閉じる\n"
        "M：音楽を消す・戻す\n"
        "F1：このキーの一覧");
}

}  // namespace keys
