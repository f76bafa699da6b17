// What each key means in each phase, which held keys repeat, how repeats
// are told from presses, and the wheel's notches: the table the window
// follows, without a window.
#include "game/Keys.h"

#include <QTest>

using keys::Action;
using keys::Phase;

// Checks what keys, the Ctrl release and the wheel lead to by calling the functions of keys with
// plain values. A slot ending in _data fills a table, and Qt Test runs the slot of the same name
// without that ending once per row; it fetches the columns, builds the input and compares the
// result. HeldKeys and WheelNotches carry state between calls, so their tests make a new object
// for each row and feed it in order. The two declarations here let Phase and Action serve as
// column types.
Q_DECLARE_METATYPE(keys::Phase)
Q_DECLARE_METATYPE(keys::Action)

class TestKeys : public QObject {
    Q_OBJECT

private slots:
    // Values are matched to columns by position: a row must stream them in the order of these
    // addColumn calls and with exactly these types, or the run stops. That is why the modifiers
    // are passed as int. pressedIn is the phase in which a held key went down, which may differ
    // from the current one.
    void decide_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("pageEnd");
        QTest::addColumn<Phase>("pressedIn");
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("row");

        const int none = Qt::NoModifier;
        // newRow keeps its own copy of the tag, so names put together in the loops below may be
        // temporaries. The answer stays 0 for actions other than Answer, where it is not compared.
        const auto row = [&](const QByteArray& name, int key, int mods, bool repeat, Phase phase, bool pageEnd,
                             Phase pressedIn, Action action, int answer = 0) {
            QTest::newRow(name.constData()) << key << mods << repeat << phase << pageEnd << pressedIn << action << answer;
        };
        const auto press = [&](const QByteArray& name, int key, Phase phase, Action action, int answer = 0) {
            row(name, key, none, false, phase, false, phase, action, answer);
        };
        const Phase S = Phase::Script, C = Phase::Choice, B = Phase::Board;

        // A running script: the keys of the two mouse buttons on the text area.
        for (int k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_PageDown, Qt::Key_Down})
            press("script: key " + QByteArray::number(k, 16) + " is a left click", k, S,
                  Action::LeftClick);
        // Differs from the later row for a repeated Space at a page end in the repeat flag alone;
        // that one gives None.
        row("script: a fresh press at a page end turns it", Qt::Key_Space, none, false, S, true, S,
            Action::LeftClick);
        press("script: Tab is a right click", Qt::Key_Tab, S, Action::RightClick);
        press("script: Ctrl is a right click", Qt::Key_Control, S, Action::RightClick);
        // A press of Ctrl can arrive with the Ctrl modifier already set, so the rule that turns
        // down Ctrl combinations must not turn down Ctrl itself.
        row("script: Ctrl with its own modifier set", Qt::Key_Control, Qt::ControlModifier, false, S, false, S,
            Action::RightClick);
        press("script: no answers", Qt::Key_1, S, Action::None);
        press("script: no board", Qt::Key_R, S, Action::None);
        press("script: Shift+Tab nothing", Qt::Key_Backtab, S, Action::None);
        press("script: Up nothing", Qt::Key_Up, S, Action::None);
        // Ctrl and Alt take a key away from the game, while Shift does not, as the Shift+Space row
        // below shows.
        row("script: Ctrl+Space is not the game's", Qt::Key_Space, Qt::ControlModifier, false, S, false, S,
            Action::None);
        row("script: Alt+M is not the game's", Qt::Key_M, Qt::AltModifier, false, S, false, S, Action::None);
        row("script: Shift+Space still a click", Qt::Key_Space, Qt::ShiftModifier, false, S, false, S,
            Action::LeftClick);

        // The choice panel: answers counted from the top, focus, activation.
        press("choice: 1 is the top answer", Qt::Key_1, C, Action::Answer, 0);
        // Answer rows count from 0, so a digit gives its value less one: 9 is row 8. The key 0
        // comes after 9 and gives row 9, where the same subtraction would give -1.
        press("choice: 9 the ninth", Qt::Key_9, C, Action::Answer, 8);
        press("choice: 0 the tenth", Qt::Key_0, C, Action::Answer, 9);
        // Qt marks keys of the keypad with KeypadModifier. It must not count as a combination like
        // Ctrl or Alt, or these digits would choose nothing; here 3 gives row 2.
        row("choice: keypad 3 the third", Qt::Key_3, Qt::KeypadModifier, false, C, false, C, Action::Answer, 2);
        press("choice: R opens the board", Qt::Key_R, C, Action::Board);
        press("choice: Enter activates", Qt::Key_Return, C, Action::Activate);
        press("choice: Space activates", Qt::Key_Space, C, Action::Activate);
        press("choice: Tab moves on", Qt::Key_Tab, C, Action::FocusNext);
        press("choice: Down moves on", Qt::Key_Down, C, Action::FocusNext);
        press("choice: Right moves on", Qt::Key_Right, C, Action::FocusNext);
        press("choice: Shift+Tab moves back", Qt::Key_Backtab, C, Action::FocusPrevious);
        press("choice: Up moves back", Qt::Key_Up, C, Action::FocusPrevious);
        press("choice: Left moves back", Qt::Key_Left, C, Action::FocusPrevious);
        press("choice: Ctrl nothing", Qt::Key_Control, C, Action::None);
        press("choice: Page Down nothing", Qt::Key_PageDown, C, Action::None);

        // The board: no answers behind it.
        press("board: 1 nothing", Qt::Key_1, B, Action::None);
        press("board: R closes it", Qt::Key_R, B, Action::Board);
        press("board: Enter activates", Qt::Key_Enter, B, Action::Activate);
        press("board: Tab moves on", Qt::Key_Tab, B, Action::FocusNext);

        for (Phase p : {S, C, B}) {
            const QByteArray at = p == S ? "script" : p == C ? "choice" : "board";
            press(at + ": M mutes", Qt::Key_M, p, Action::ToggleMute);
            press(at + ": F1 helps", Qt::Key_F1, p, Action::Help);
        }

        // Held keys: only page turning repeats, and it stops at a page end.
        row("repeat: Space mid-page", Qt::Key_Space, none, true, S, false, S, Action::LeftClick);
        row("repeat: Down mid-page", Qt::Key_Down, none, true, S, false, S, Action::LeftClick);
        row("repeat: Space at a page end", Qt::Key_Space, none, true, S, true, S, Action::None);
        // A repeated Enter mid-page would count in a script, but this one went down on the board.
        // One long press must not both press the board's button and click through the script that
        // follows.
        row("repeat: Enter held from 提出 into the review", Qt::Key_Return, none, true, S, false, B,
            Action::None);
        row("repeat: Enter held into the choice phase", Qt::Key_Return, none, true, C, false, S, Action::None);
        row("repeat: Tab", Qt::Key_Tab, none, true, S, false, S, Action::None);
        row("repeat: Ctrl", Qt::Key_Control, none, true, S, false, S, Action::None);
        row("repeat: a digit", Qt::Key_1, none, true, C, false, C, Action::None);
        // The key went down in this same phase, so it is not a change of phase that stops it:
        // activation does not repeat at all.
        row("repeat: Enter on a button", Qt::Key_Return, none, true, C, false, C, Action::None);
        row("repeat: M", Qt::Key_M, none, true, S, false, S, Action::None);
        row("repeat: F1", Qt::Key_F1, none, true, C, false, C, Action::None);
    }
    void decide()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(Phase, phase);
        QFETCH(bool, pageEnd);
        QFETCH(Phase, pressedIn);
        QFETCH(Action, action);
        QFETCH(int, row);
        // The situation gets three of its five values here; skipping and open keep their defaults,
        // and decideWithBacklog sets them.
        const keys::Decision got =
            keys::decide({key, Qt::KeyboardModifiers(modifiers), repeat}, {phase, pageEnd, pressedIn});
        QCOMPARE(int(got.action), int(action));
        if (action == Action::Answer)
            QCOMPARE(got.row, row);
    }

    // The backlog's keys, Escape, and where the backlog may open: only while
    // the game waits, and while it is open nothing else acts.
    void decideWithBacklog_data()
    {
        // There is no column for modifiers or pressedIn. The test passes NoModifier and gives the
        // current phase as the one the key went down in, so a None for a held key comes from the
        // repeat itself and not from a changed phase.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("pageEnd");
        QTest::addColumn<bool>("skipping");
        QTest::addColumn<bool>("open");
        QTest::addColumn<Action>("action");
        const Phase S = Phase::Script, C = Phase::Choice, B = Phase::Board;
        const auto row = [](const char* name, int key, bool repeat, Phase phase, bool pageEnd, bool skipping,
                            bool open, Action action) {
            QTest::newRow(name) << key << repeat << phase << pageEnd << skipping << open << action;
        };
        // BacklogOlder both opens the backlog and moves back through it; the open flag tells which
        // applies. The rows below show what prevents opening: a running page, skip mode, the board
        // and a held key.
        row("Page Up at a page end opens it", Qt::Key_PageUp, false, S, true, false, false, Action::BacklogOlder);
        // pageEnd is false and the backlog still opens: the page end matters in a script, not in
        // the choice phase.
        row("Page Up in the choice phase opens it", Qt::Key_PageUp, false, C, false, false, false,
            Action::BacklogOlder);
        row("Page Up mid-page: the script is running", Qt::Key_PageUp, false, S, false, false, false, Action::None);
        row("Page Up at a page end in skip mode", Qt::Key_PageUp, false, S, true, true, false, Action::None);
        row("Page Up over the board", Qt::Key_PageUp, false, B, false, false, false, Action::None);
        row("Page Up held does not open it", Qt::Key_PageUp, true, S, true, false, false, Action::None);
        row("open: Page Up goes older", Qt::Key_PageUp, false, S, true, false, true, Action::BacklogOlder);
        row("open: Page Up held goes on", Qt::Key_PageUp, true, C, false, false, true, Action::BacklogOlder);
        row("open: Up goes older", Qt::Key_Up, false, C, false, false, true, Action::BacklogOlder);
        row("open: Page Down goes newer", Qt::Key_PageDown, false, S, true, false, true, Action::BacklogNewer);
        row("open: Down goes newer", Qt::Key_Down, false, C, false, false, true, Action::BacklogNewer);
        row("open: Escape closes", Qt::Key_Escape, false, S, true, false, true, Action::BacklogClose);
        row("open: Enter closes", Qt::Key_Return, false, C, false, false, true, Action::BacklogClose);
        row("open: Space closes", Qt::Key_Space, false, S, true, false, true, Action::BacklogClose);
        // Closing needs a fresh press, though moving does not. This row differs from the one above
        // in the repeat flag alone.
        row("open: Space held does not", Qt::Key_Space, true, S, true, false, true, Action::None);
        row("open: no answer under it", Qt::Key_1, false, C, false, false, true, Action::None);
        row("open: no board under it", Qt::Key_R, false, C, false, false, true, Action::None);
        row("open: no focus under it", Qt::Key_Tab, false, C, false, false, true, Action::None);
        row("open: no skip under it", Qt::Key_Control, false, S, true, false, true, Action::None);
        // Mute and help are the exceptions to the rule that nothing else acts while the backlog is
        // open.
        row("open: M still mutes", Qt::Key_M, false, S, true, false, true, Action::ToggleMute);
        row("open: F1 still helps", Qt::Key_F1, false, C, false, false, true, Action::Help);
        // Escape gives the same action as R on the board, and that action also opens the board. A
        // held Escape must therefore give None, as the next row has it, rather than ask for the
        // action again.
        row("Escape closes the board", Qt::Key_Escape, false, B, false, false, false, Action::Board);
        row("Escape held closes it once", Qt::Key_Escape, true, B, false, false, false, Action::None);
        row("Escape in the choice phase: nothing, never quits", Qt::Key_Escape, false, C, false, false, false,
            Action::None);
        row("Escape in a script: nothing", Qt::Key_Escape, false, S, true, false, false, Action::None);
    }
    void decideWithBacklog()
    {
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(Phase, phase);
        QFETCH(bool, pageEnd);
        QFETCH(bool, skipping);
        QFETCH(bool, open);
        QFETCH(Action, action);
        keys::Situation at{phase, pageEnd, phase, skipping, open};
        QCOMPARE(int(keys::decide({key, Qt::NoModifier, repeat}, at).action), int(action));
    }

    // Letting Ctrl go after holding it ends the skip with a left click; a tap
    // keeps skipping, as the key did before it could be held.
    void ctrlReleased_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qlonglong>("heldMs");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("skipping");
        QTest::addColumn<bool>("open");
        QTest::addColumn<Action>("action");
        const Phase S = Phase::Script, C = Phase::Choice;
        // The limit itself counts as holding: a release after exactly kTapMs clicks, one after
        // kTapMs - 1 is a tap. The type is qlonglong because the heldMs column is, and the
        // literals below end in ll for the same reason.
        const qlonglong hold = keys::kTapMs;
        QTest::newRow("held, skipping: back to normal pace") << int(Qt::Key_Control) << hold << S << true << false
                                                             << Action::LeftClick;
        QTest::newRow("a tap keeps the skip") << int(Qt::Key_Control) << hold - 1 << S << true << false
                                              << Action::None;
        // This row and the three after it each miss one condition for the click: the script phase,
        // the skipping flag, the Ctrl key, the closed backlog. Missing one is enough for None.
        QTest::newRow("the skip reached the choice phase") << int(Qt::Key_Control) << 2000ll << C << true << false
                                                           << Action::None;
        QTest::newRow("a new script already in normal pace") << int(Qt::Key_Control) << 2000ll << S << false
                                                             << false << Action::None;
        QTest::newRow("another key") << int(Qt::Key_Space) << 2000ll << S << true << false << Action::None;
        QTest::newRow("with the backlog open") << int(Qt::Key_Control) << 2000ll << S << true << true
                                               << Action::None;
    }
    void ctrlReleased()
    {
        QFETCH(int, key);
        QFETCH(qlonglong, heldMs);
        QFETCH(Phase, phase);
        QFETCH(bool, skipping);
        QFETCH(bool, open);
        QFETCH(Action, action);
        keys::Situation at{phase, false, phase, skipping, open};
        QCOMPARE(int(keys::decideRelease(key, heldMs, at).action), int(action));
    }

    void wheel_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("pageEnd");
        QTest::addColumn<bool>("open");
        QTest::addColumn<Action>("action");
        const Phase S = Phase::Script, C = Phase::Choice, B = Phase::Board;
        QTest::newRow("down in a script: a left click") << true << S << false << false << Action::LeftClick;
        // A notch carries no repeat flag, so scrolling down turns the page at a page end, where a
        // held Down key would stop.
        QTest::newRow("down at a page end: a left click") << true << S << true << false << Action::LeftClick;
        QTest::newRow("down in the choice phase: nothing") << true << C << false << false << Action::None;
        QTest::newRow("up at a page end opens the backlog") << false << S << true << false << Action::BacklogOlder;
        QTest::newRow("up in the choice phase opens it") << false << C << false << false << Action::BacklogOlder;
        QTest::newRow("up mid-page: nothing") << false << S << false << false << Action::None;
        QTest::newRow("up over the board: nothing") << false << B << false << false << Action::None;
        QTest::newRow("open: up goes older") << false << S << true << true << Action::BacklogOlder;
        // The same input as the page end row above, with the backlog open: the notch must move in
        // the backlog and not turn the page under it.
        QTest::newRow("open: down goes newer, not a click") << true << S << true << true << Action::BacklogNewer;
    }
    void wheel()
    {
        QFETCH(bool, down);
        QFETCH(Phase, phase);
        QFETCH(bool, pageEnd);
        QFETCH(bool, open);
        QFETCH(Action, action);
        QCOMPARE(int(keys::wheelAction(down, {phase, pageEnd, phase, false, open})), int(action));
    }

    // The steps build on one GameState, so their order matters. PicComShown is still true when
    // PicRepBakShown is set, which shows that the board wins over the choice panel.
    void phaseOfState()
    {
        GameState s;
        s.PicComShown = false;
        QCOMPARE(keys::phaseOf(s), Phase::Script);
        s.PicComShown = true;
        QCOMPARE(keys::phaseOf(s), Phase::Choice);
        s.PicRepBakShown = true;
        QCOMPARE(keys::phaseOf(s), Phase::Board);
        // A review that cannot start shows the choice panel under the board.
        s.PicComShown = false;
        QCOMPARE(keys::phaseOf(s), Phase::Board);
        s.LineMark = QStringLiteral("▼");
        QVERIFY(keys::atPageEnd(s));
        s.LineMark = QStringLiteral("▽");
        QVERIFY(!keys::atPageEnd(s));
    }

    // A repeat may come as a release and an unmarked press at once (under X,
    // and always through a screen reader); a held key must not then count
    // as pressed again.
    void repeatsToldFromPresses_data()
    {
        QTest::addColumn<int>("releasedKey");
        QTest::addColumn<qlonglong>("releasedAt");
        QTest::addColumn<int>("key");
        QTest::addColumn<qlonglong>("at");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("repeats");
        const int space = Qt::Key_Space;
        QTest::newRow("marked by the toolkit") << 0 << 0ll << space << 500ll << true << true;
        QTest::newRow("release and press together") << space << 1000ll << space << 1000ll << false << true;
        // The gap decides: 1020 - 1000 = 20 is still a repeat, while 1021 - 1000 = 21 in the next
        // row is a new press.
        QTest::newRow("a press just after the release") << space << 1000ll << space << 1020ll << false << true;
        QTest::newRow("the quickest tap again") << space << 1000ll << space << 1021ll << false << false;
        QTest::newRow("another key") << int(Qt::Key_Return) << 1000ll << space << 1000ll << false << false;
        // Time 0 is a valid time for a release, so it cannot double as the sign that there was
        // none. The next row has the same times without a release and counts as a press.
        QTest::newRow("at the clock's start") << space << 0ll << space << 0ll << false << true;
        QTest::newRow("no release yet") << 0 << 0ll << space << 0ll << false << false;
    }
    void repeatsToldFromPresses()
    {
        QFETCH(int, releasedKey);
        QFETCH(qlonglong, releasedAt);
        QFETCH(int, key);
        QFETCH(qlonglong, at);
        QFETCH(bool, marked);
        QFETCH(bool, repeats);
        keys::HeldKeys held;
        if (releasedKey)
            held.released(releasedKey, releasedAt);
        QCOMPARE(held.repeats(key, at, marked), repeats);
    }

    // Qt reports 120 units for a usual wheel notch, negative for down. The counts have the
    // opposite sign, so notches down are positive: -240 gives 2 and 120 gives -1.
    void wheelNotches_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QList<int>>("notches");
        QTest::newRow("one notch down") << QList<int>{-120} << QList<int>{1};
        QTest::newRow("two at once") << QList<int>{-240} << QList<int>{2};
        // Units short of a notch wait for the next delta: -60 gives 0, another -60 makes -120 and
        // gives 1 with nothing left, and the third gives 0 again.
        QTest::newRow("a touchpad's halves") << QList<int>{-60, -60, -60} << QList<int>{0, 1, 0};
        // -130 gives one notch and leaves -10; -110 on top makes -120, a second notch. Dropping
        // the rest would give 1 and then 0.
        QTest::newRow("the rest carries") << QList<int>{-130, -110} << QList<int>{1, 1};
        QTest::newRow("up counts notches up") << QList<int>{120, 240} << QList<int>{-1, -2};
        QTest::newRow("down forgets half a notch up") << QList<int>{60, -60, 60} << QList<int>{0, 0, 0};
        QTest::newRow("up forgets half a notch") << QList<int>{-60, 30, -60} << QList<int>{0, 0, 0};
    }
    void wheelNotches()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(QList<int>, notches);
        // One counter takes the whole list, because what a delta leaves over goes into the next; a
        // new counter for each delta would never join two halves.
        keys::WheelNotches w;
        QList<int> got;
        for (int d : deltas)
            got << w.add(d);
        QCOMPARE(got, notches);
    }
};

// The moc output is included after the class because Q_OBJECT is used in a source file, and the
// generated code needs the full class definition.
QTEST_MAIN(TestKeys)
#include "test_keys.moc"
