// The script engine driven through its handlers, as the timer and the mouse
// drive it: paging, directives, report tokens, pacing and failed starts.
#include "EngineFixture.h"
#include "TestTurns.h"
#include "script/LineRules.h"

#include <QRegularExpression>
#include <QTest>

namespace {

struct Step {
    const char* action;  // "tick", "click", "right", "middle"
    QString shown;       // text area afterwards, CR LF written as "|"
    int lineCnt;
};

// A tick arrives only while the text timer really runs.
bool tick(EngineFixture& g) { return g.tick(); }

void act(EngineFixture& g, const char* action)
{
    const QByteArray a(action);
    if (a == "tick")
        QVERIFY2(tick(g), "the text timer is not running");
    else if (a == "click")
        g.click(mouse::Left);
    else if (a == "right")
        g.click(mouse::Right);
    else if (a == "middle")
        g.click(mouse::Middle);
    else
        QFAIL(action);
}

// Ticks until the choice phase opens; returns the ticks it took.
int ticksToChoice(EngineFixture& g, int limit = 1000)
{
    int n = 0;
    while (!g.choicePhase() && n < limit && tick(g))
        ++n;
    return n;
}

}  // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // The paging of a twelve-line script in normal pace, call by call.
    void pagingInNormalPace()
    {
        EngineFixture g;
        g.script("s", {"Good morning.", "Welcome to the lab.", "Today we watch the creature.",
                       "Look at the picture.", "It changes its mood.", "", "One: watch.",
                       "Two: choose a mood.", "Three: submit the report.", "Four: read the result.",
                       "Five: start again.", "That is all."});
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|Good morning."));
        QCOMPARE(s.LineCnt, 2);
        const QString four = "|One: watch.|Two: choose a mood.|Three: submit the report.|Four: read the result.";
        const Step steps[] = {
            {"tick", "|Good morning.|Welcome to the lab.", 3},
            {"tick", "|Good morning.|Welcome to the lab.|Today we watch the creature.", 4},
            {"tick", "|Good morning.|Welcome to the lab.|Today we watch the creature.|Look at the picture.▼", 1},
            {"click", "|It changes its mood.▼", 1},
            {"click", "|One: watch.", 1},
            {"tick", "|One: watch.|Two: choose a mood.", 2},
            {"tick", "|One: watch.|Two: choose a mood.|Three: submit the report.", 3},
            {"tick", four, 4},
            {"tick", four + "|Five: start again.▼", 1},
            {"click", "|That is all.▼", 1},
        };
        for (const Step& step : steps) {
            act(g, step.action);
            QCOMPARE(g.shown(), step.shown);
            QCOMPARE(s.LineCnt, step.lineCnt);
            QVERIFY(!g.choicePhase());
        }
        // A page end reached by a tick in normal pace stops the timer; one
        // reached by a click leaves it running but the tick does nothing.
        QVERIFY(tick(g));
        QCOMPARE(g.shown(), QStringLiteral("|That is all.▼"));
        g.click();
        QVERIFY(g.choicePhase());
        QCOMPARE(g.shown(), QString());
        // The click enables the timer after its line; its ticks change nothing.
        QVERIFY(tick(g));
        QCOMPARE(g.shown(), QString());
        QVERIFY(g.messages().isEmpty());
    }

    // The review script quotes the slots and the score, and judges by it.
    void reviewQuotesReportAndJudges()
    {
        EngineFixture g;
        g.script("rep", {"Slot 0 says rep0.", "Slot 1 says rep1.", "Your score is repten.", ">jdg"});
        g.script("end0", {"passed"});
        Game& f = g.game();
        GameState& s = f.state;
        f.FormActivate();  // no opn: its message, then the choice phase
        s.LblRepText[0] = "ひま";
        s.Score = 57;
        s.LblSeikaiText = "57";
        f.TxtOpen("rep");
        QCOMPARE(g.shown(), QStringLiteral("|Slot 0 says ひま."));
        act(g, "tick");
        act(g, "tick");
        QCOMPARE(g.shown(), QStringLiteral("|Slot 0 says ひま.|Slot 1 says ■■■.|Your score is 57.▼"));
        g.click();
        QCOMPARE(g.shown(), QStringLiteral("|passed▼"));
    }

    void judgement_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("ending");
        QTest::newRow("50 passes") << 50 << "end0";
        QTest::newRow("100") << 100 << "end0";
        QTest::newRow("49 fails") << 49 << "end1";
        QTest::newRow("0") << 0 << "end1";
        QTest::newRow("-100") << -100 << "end1";
    }
    void judgement()
    {
        QFETCH(int, score);
        QFETCH(QString, ending);
        EngineFixture g;
        // A judgement as the first line acts inside the script's own start.
        g.script("rep", {">jdg", "never shown"});
        g.script("end0", {"end0 here"});
        g.script("end1", {"end1 here"});
        g.state().Score = static_cast<short>(score);
        g.game().TxtOpen("rep");
        QCOMPARE(g.shown(), "|" + ending + " here▼");
        QVERIFY(!g.choicePhase());
    }

    // Which lines are directives, and what a jump names.
    void lineKinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");  // after one click on the start
        QTest::newRow("text") << "hello" << "|hello▼";
        QTest::newRow("blank before key is text") << " >ive t" << "| >ive t▼";
        QTest::newRow("capital key is text") << ">IVE t" << "|>IVE t▼";
        QTest::newRow("short line is text") << ">iv" << "|>iv▼";
        QTest::newRow("a line of blanks is text") << "  " << "|  ▼";
        QTest::newRow("markup stays text") << "<b>bold</b>" << "|<b>bold</b>▼";
        QTest::newRow("end key with more letters") << "tugiX" << "";
        QTest::newRow("jump with space") << ">ive t" << "|in t▼";
        QTest::newRow("jump with colon") << ">ive:t" << "|in t▼";
        QTest::newRow("fifth char is skipped") << ">ivext" << "|in t▼";
        QTest::newRow("restart") << ">end" << "|opening▼";
        QTest::newRow("restart ignores the rest") << ">endless" << "|opening▼";
    }
    void lineKinds()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        EngineFixture g;
        g.script("s", {line});
        g.script("t", {"in t"});
        g.script("opn", {"opening"});
        g.game().TxtOpen("s");
        QCOMPARE(g.shown(), shown);
        QCOMPARE(g.choicePhase(), shown.isEmpty());
        QVERIFY(g.messages().isEmpty());
    }

    // Page ends come early before directives, empty lines and ">game" lines.
    void pageEndsByLookAhead_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("ends");
        QTest::newRow("text") << "more" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("tugi") << "tugi" << true;
        QTest::newRow("tugi and more") << "tugiX" << true;
        QTest::newRow(">ive") << ">ive x" << true;
        QTest::newRow(">jdg") << ">jdg" << true;
        QTest::newRow(">end") << ">end" << true;
        QTest::newRow(">game") << ">game on" << true;
        QTest::newRow(">gam is not") << ">gam" << false;
        QTest::newRow("token naming a directive is not") << "rep0" << false;
    }
    void pageEndsByLookAhead()
    {
        QFETCH(QString, next);
        QFETCH(bool, ends);
        QCOMPARE(lines::endsPage(1, next), ends);
        QVERIFY(lines::endsPage(4, QStringLiteral("more")));
        QVERIFY(!lines::endsPage(3, QStringLiteral("more")));
    }

    void gameLineIsShown()
    {
        EngineFixture g;
        g.script("s", {"before", ">game line", "after"});
        g.game().TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|before▼"));
        g.click();
        QCOMPARE(g.shown(), QStringLiteral("|>game line"));
    }

    // Empty lines: a run counts as one break, and the page after holds five.
    void emptyLinesBreakPages()
    {
        EngineFixture g;
        g.script("s", {"a", "", "", "", "1", "2", "3", "4", "5", "6"});
        g.game().TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|a▼"));
        g.click();
        for (int i = 0; i < 4; ++i)
            act(g, "tick");
        QCOMPARE(g.shown(), QStringLiteral("|1|2|3|4|5▼"));
        g.click();
        QCOMPARE(g.shown(), QStringLiteral("|6▼"));
    }

    void lastLineEmpty()
    {
        EngineFixture g;
        g.script("s", {"a", ""});
        g.game().TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|a▼"));
        g.click();
        QVERIFY(g.choicePhase());
        QCOMPARE(g.shown(), QString());
    }

    // A million empty lines are skipped in a loop, not by recursion.
    void millionEmptyLines()
    {
        EngineFixture g;
        g.raw("txt/s.txt", QByteArray("start\r\n") + QByteArray(1'000'000, '\r') + "end\r\n");
        g.game().TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|start▼"));
        g.click();
        QCOMPARE(g.shown(), QStringLiteral("|end▼"));
    }

    // With an interval of 0 a mid-page line ends with "▽", dropped by the next.
    void openMarkWithZeroInterval()
    {
        EngineFixture g;
        g.script("s", {"a", "b", "c"});
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|a"));
        s.TimSay.interval = 0;
        f.TxtNext();
        QCOMPARE(g.shown(), QStringLiteral("|a|b▽"));
        f.TxtNext();
        QCOMPARE(g.shown(), QStringLiteral("|a|b|c▼"));
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("named");
        QTest::newRow("none") << "plain" << "plain" << QList<int>{};
        QTest::newRow("one slot twice") << "rep4 and rep4" << "S4 and S4" << QList<int>{4};
        QTest::newRow("two slots in order") << "rep7 rep2" << "S7 S2" << QList<int>{2, 7};
        QTest::newRow("two digits") << "rep12" << "S12" << QList<int>{1};
        QTest::newRow("score") << "repten points" << "-3 points" << QList<int>{};
        QTest::newRow("case-sensitive") << "Rep1 REPTEN" << "Rep1 REPTEN" << QList<int>{};
        // Slot 0's text holds "rep9": slot 9 is looked for after slot 0 was
        // replaced, so its token is found there too.
        QTest::newRow("lower slot's text is searched for higher tokens")
            << "rep0 rep9" << "SS9 S9" << QList<int>{0, 9};
    }
    void tokens()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QFETCH(QList<int>, named);
        const auto slot = [](int i) { return i == 0 ? QStringLiteral("Srep9") : "S" + QString::number(i); };
        const auto got = lines::substituteTokens(line, slot, QStringLiteral("-3"));
        QCOMPARE(got.text, text);
        QCOMPARE(QList<int>(got.named.begin(), got.named.end()), named);
    }

    // A jump's name is taken after substitution.
    void jumpNameFromSlot()
    {
        EngineFixture g;
        g.script("s", {">ive rep3"});
        g.script("x3", {"in x3"});
        g.state().LblRepText[3] = "x3";
        g.game().TxtOpen("s");
        QCOMPARE(g.shown(), QStringLiteral("|in x3▼"));
    }

    // ---- failed starts ----

    void missingScript_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::newRow("missing") << "gone" << QByteArray();
        QTest::newRow("zero bytes") << "opn" << QByteArray("");
        QTest::newRow("trailing space is part of the name") << "opn " << QByteArray();
        QTest::newRow("empty name") << "" << QByteArray();
        QTest::newRow("a folder") << "dir" << QByteArray();
        // Cut at the NUL the name would open txt/opn.txt.
        QTest::newRow("a NUL in the name") << QStringLiteral("opn.txt") + QChar(0) + QStringLiteral("x") << QByteArray();
    }
    void missingScript()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        EngineFixture g;
        g.script("opn", {"real opening"});
        QDir(g.path()).mkpath("txt/dir.txt");
        g.raw("secret.txt", "outside\r\n");
        if (QTest::currentDataTag() == QByteArray("zero bytes"))
            g.raw("txt/opn.txt", content);
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen(name);
        QCOMPARE(g.messages(), QStringList{QDir::toNativeSeparators(g.txtPath(name)) + " not found"});
        QVERIFY(g.choicePhase());
        QCOMPARE(g.shown(), QString());
        QVERIFY(!s.TimSay.enabled);
        QCOMPARE(s.TimSay.interval, 100);
        QVERIFY(s.PageStop);
        QCOMPARE(s.LineCnt, 1);
    }

    // A long name is shown whole; only one too long for a message box to
    // show is shortened, in its middle, the message's own words kept whole.
    void longNames_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("whole");
        QTest::newRow("300 characters") << 300 << true;
        QTest::newRow("900 characters") << 900 << true;
        QTest::newRow("10000 characters") << 10000 << false;
    }
    void longNames()
    {
        QFETCH(int, length);
        QFETCH(bool, whole);
        EngineFixture g;
        const QString name = "a" + QString(length - 2, 'n') + "z";
        g.game().TxtOpen(name);
        QCOMPARE(g.messages().size(), 1);
        const QString path = QDir::toNativeSeparators(g.txtPath(name));
        const QString& m = g.messages()[0];
        if (whole) {
            QCOMPARE(m, path + " not found");
        } else {
            QVERIFY(m.size() < 1100);
            QVERIFY(m.startsWith(path.left(path.indexOf('a') + 1)));
            QVERIFY(m.contains("…"));
            QVERIFY(m.endsWith("nnz.txt not found"));
        }
        QVERIFY(g.choicePhase());
    }

    void missingOpeningAtNewGame()
    {
        EngineFixture g;
        Game& f = g.game();
        GameState& s = f.state;
        f.FormActivate();
        QCOMPARE(g.messages().size(), 1);
        QVERIFY(g.messages()[0].endsWith(QDir::toNativeSeparators("/txt/opn.txt not found")));
        QVERIFY(g.choicePhase());
        QCOMPARE(s.Score, 0);
    }

    // A jump to a missing script ends the script twice: two states are drawn.
    void missingJumpTarget()
    {
        EngineFixture g(77);
        g.script("s", {">ive nowhere"});
        Game& f = g.game();
        GameState& s = f.state;
        Rnd same(77);
        for (int i = 0; i < 40; ++i)  // the shuffle at start-up
            same.next();
        f.TxtOpen("s");
        QCOMPARE(g.messages().size(), 1);
        QVERIFY(g.messages()[0].endsWith("nowhere.txt not found"));
        QVERIFY(g.choicePhase());
        same.next();
        QCOMPARE(s.StateNo, same.below(10));
    }

    // A name is used as it stands: "../" leads out of the script folder.
    void jumpOutOfTheScriptFolder()
    {
        EngineFixture g;
        g.script("opn", {">ive ../common/intro"});
        QDir(g.path()).mkpath("common");
        g.raw("common/intro.txt", "\x8b\xa4\x92\xca\r\n");  // 共通
        g.game().TxtOpen("opn");
        QCOMPARE(g.messages(), QStringList{});
        QCOMPARE(g.shown(), QStringLiteral("|共通▼"));
    }

    // Each script's first line starts the next: any finite chain runs,
    // however long, and ends in normal pace with the timer running.
    void longChainOfStarts()
    {
        EngineFixture g;
        const int n = 70;
        for (int i = 0; i < n; ++i)
            g.script(QStringLiteral("c%1").arg(i), {QStringLiteral(">ive c%1").arg(i + 1)});
        g.script(QStringLiteral("c%1").arg(n), {"the last"});
        g.game().TxtOpen("c0");
        QCOMPARE(g.messages(), QStringList{});
        QCOMPARE(g.shown(), QStringLiteral("|the last▼"));
        QVERIFY(g.state().TimSay.enabled);
        QVERIFY(!g.choicePhase());
    }

    // A chain that never shows a line ends after a large number of starts,
    // with a message and the choice phase.
    void directiveChains_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("opn");
        QTest::newRow("script jumps to itself") << "loop" << QStringList{"never"};
        QTest::newRow("opening restarts the game") << "opn" << QStringList{">end"};
    }
    void directiveChains()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, opn);
        EngineFixture g;
        g.script("loop", {">ive loop"});
        g.script("opn", opn);
        Game& f = g.game();
        f.TxtOpen(start);
        QCOMPARE(g.messages().size(), 1);
        QVERIFY2(g.messages()[0].contains(start + ".txt not started"), qPrintable(g.messages()[0]));
        QVERIFY(g.choicePhase());
        QCOMPARE(f.files().openCount(), 0);
        // The game goes on: the next start works again.
        g.script("loop", {"fine now"});
        f.TxtOpen("loop");
        QCOMPARE(g.shown(), QStringLiteral("|fine now▼"));
    }

    // Long work gives the window its turns: a run of empty lines, a chain of
    // starts, a chain that ends in its message. Whether or not turns are
    // given, and whatever text-timer ticks come during them, the view sees
    // the same calls in the same order.
    void longWorkKeepsItsEffects_data()
    {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<int>("chain");  // scripts c0..cN-1, each jumping to the next
        QTest::newRow("a run of empty lines")
            << QByteArray("first\r\n" + QByteArray(400, '\r') + "after\r\nlast\r\n") << 0;
        QTest::newRow("a chain of starts") << QByteArray(">ive c0\r\n") << 60;
        QTest::newRow("empty lines between the starts") << QByteArray("\r\n\r\n>ive c0\r\n") << 30;
        QTest::newRow("a chain that never shows a line") << QByteArray(">end\r\n") << 0;
    }
    void longWorkKeepsItsEffects()
    {
        QFETCH(QByteArray, opening);
        QFETCH(int, chain);
        QStringList logs[2];
        int given = 0;
        for (bool every : {false, true}) {
            TestTurns turns(every);
            EngineFixture g;
            g.turns = &turns;
            g.raw("txt/opn.txt", opening);
            for (int i = 0; i < chain; ++i) {
                QByteArray line = QStringLiteral(">ive c%1").arg(i + 1).toLatin1();
                g.raw(QStringLiteral("txt/c%1.txt").arg(i), "\r\n\r\n" + line + "\r\n");
            }
            g.script(QStringLiteral("c%1").arg(chain), {"the end of the chain", "and more"});
            Game& f = g.game();
            turns.during = [&] {
                g.view.log << "(turn)";
                f.TimSayTimer();  // missed: the game is busy
            };
            f.FormActivate();
            for (int i = 0; i < 4; ++i) {
                g.click();
                tick(g);
            }
            logs[every] = g.view.log.filter(QRegularExpression("^(?!\\(turn\\))"));
            logs[every].replaceInStrings(QDir::toNativeSeparators(g.path()), "DATA");
            given = turns.given;
        }
        QVERIFY(given > 0);
        QCOMPARE(logs[true], logs[false]);
    }

    // Once the program is ending, long work stops where it is.
    void longWorkStopsWhenTheProgramEnds_data()
    {
        QTest::addColumn<QByteArray>("opening");
        QTest::newRow("a million empty lines") << QByteArray(QByteArray(1'000'000, '\r') + "never\r\n");
        QTest::newRow("a script that starts itself") << QByteArray(">ive opn\r\n");
    }
    void longWorkStopsWhenTheProgramEnds()
    {
        QFETCH(QByteArray, opening);
        TestTurns turns(true);
        turns.endAt = 3;
        EngineFixture g;
        g.turns = &turns;
        g.raw("txt/opn.txt", opening);
        g.game().TxtOpen("opn");
        QCOMPARE(turns.given, 3);
        QVERIFY(g.messages().isEmpty());
        QCOMPARE(g.shown(), QString());
    }

    // A tick that comes while a failed start's message is up and processes a
    // stale look-ahead directive starts its script at once, inside the
    // message, as a nested call would: the failed start's return to the
    // choice phase comes after it, and the game ends there.
    void staleDirectiveDuringAFailedStart()
    {
        EngineFixture g;
        g.script("opn", {""});  // leaves the timer running and no page-end mark
        g.script("rep", {">jdg", ">ive b"});
        g.raw("txt/end1.txt", "");
        g.script("b", {"in b"});
        Game& f = g.game();
        f.FormActivate();
        QVERIFY(g.choicePhase());
        QVERIFY(g.state().TimSay.ticking());
        g.view.onMessage = [&] { tick(g); };
        f.ComRepClick();
        QCOMPARE(g.messages().size(), 1);
        QVERIFY(g.messages()[0].endsWith("end1.txt not found"));
        const QStringList& log = g.view.log;
        const auto shownB = log.indexOf("text \r\nin b▼");
        QVERIFY(shownB > log.indexOf(QRegularExpression("^message ")));
        QVERIFY(shownB < log.lastIndexOf("panel 1 1"));
        QVERIFY(g.choicePhase());
        QCOMPARE(g.shown(), QString());
    }

    // ---- pacing ----

    void skipToTheEnd()
    {
        EngineFixture g;
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines << QString::number(i);
        lines << "" << "after a break";
        g.script("s", lines);
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("s");
        while (tick(g)) {}  // the first page ends on a tick, which stops the timer
        QCOMPARE(g.shown(), QStringLiteral("|0|1|2|3▼"));
        act(g, "right");
        QCOMPARE(g.shown(), QStringLiteral("|4"));
        QVERIFY(!s.PageStop);
        QCOMPARE(s.TimSay.interval, 1);
        QCOMPARE(ticksToChoice(g), 27);  // one line a tick, page ends included
        QVERIFY(g.choicePhase());
        QCOMPARE(g.shown(), QString());
    }

    void leftClickEndsSkipMode()
    {
        EngineFixture g;
        g.script("s", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("s");
        act(g, "right");  // shows "2" at once
        act(g, "tick");   // "3"
        act(g, "click");  // "4", normal pace again: its page ends here
        QCOMPARE(g.shown(), QStringLiteral("|1|2|3|4▼"));
        QVERIFY(s.PageStop);
        QCOMPARE(s.TimSay.interval, 100);
        tick(g);
        QCOMPARE(g.shown(), QStringLiteral("|1|2|3|4▼"));
        act(g, "click");
        QCOMPARE(g.shown(), QStringLiteral("|5"));
    }

    void middlePressSetsPaceWithoutALine()
    {
        EngineFixture g;
        g.script("s", {"1", "2", "3", "4", "5", "6"});
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("s");
        act(g, "right");
        act(g, "middle");
        QCOMPARE(g.shown(), QStringLiteral("|1|2"));
        QVERIFY(s.PageStop);
        QCOMPARE(s.TimSay.interval, 100);
        act(g, "tick");
        act(g, "tick");
        QCOMPARE(g.shown(), QStringLiteral("|1|2|3|4▼"));
        QVERIFY(!tick(g));  // normal pace holds at the page end
    }

    void skipIntoJudgementStartsEndingInNormalPace()
    {
        EngineFixture g;
        g.script("rep", {"1", "2", "3", "4", "5", ">jdg"});
        g.script("end1", {"e1", "e2", "e3", "e4", "e5"});
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("rep");
        act(g, "right");
        while (tick(g) && !g.shown().startsWith("|e1")) {}
        QVERIFY(s.PageStop);
        QCOMPARE(s.TimSay.interval, 100);
        while (tick(g)) {}
        QCOMPARE(g.shown(), QStringLiteral("|e1|e2|e3|e4▼"));
    }

    void mouseIgnoredInChoicePhase()
    {
        EngineFixture g;
        g.script("s", {"only"});
        Game& f = g.game();
        GameState& s = f.state;
        f.TxtOpen("s");
        g.click();
        QVERIFY(g.choicePhase());
        s.LblText = "hint";
        for (short b : {mouse::Right, mouse::Left, mouse::Middle}) {
            g.click(b);
            QVERIFY(s.PageStop);
            QCOMPARE(s.TimSay.interval, 100);
            QCOMPARE(g.shown(), QStringLiteral("hint"));
        }
        // Ticks that still arrive after a skip find no script and do nothing.
        f.TxtNext();
        QCOMPARE(g.shown(), QStringLiteral("hint"));
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
