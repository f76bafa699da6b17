// The observation game driven through its handlers: scoring of answers into
// the score and the report slots, the creature's state, the report board,
// submission, and what a new game resets and keeps (the judgement of the
// score is the script engine's: test_engine).
#include "EngineFixture.h"
#include "GifWriter.h"

#include <QTest>

namespace {

const QString kUnanswered = QStringLiteral("■■■");

// A distinct colour for the picture of each state.
QColor stateColour(int n) { return QColor(QColor::fromHsv(n * 36, 255, 255).rgb()); }

// The answer button that carries a mood.
int buttonOf(Game& game, const QString& mood)
{
    const auto& captions = game.state.ComText;
    const auto at = std::find(captions.begin(), captions.end(), mood);
    return at == captions.end() ? -1 : int(at - captions.begin());
}

QStringList texts(const std::array<QString, kMoods>& a) { return QStringList(a.begin(), a.end()); }
QStringList slotTexts(Game& game) { return texts(game.state.LblRepText); }

// A data folder with the state pictures, the thumbnails and the title.
void writePictures(EngineFixture& g)
{
    for (int n = 0; n < kMoods; ++n) {
        const QByteArray gif = testgif::encode({testgif::solid(QSize(4, 4), stateColour(n))});
        g.raw(QStringLiteral("img/%1.gif").arg(n), gif);
        g.raw(QStringLiteral("img/%1m.gif").arg(n), gif);
    }
    g.raw(QStringLiteral("img/ttl.gif"), testgif::encode({testgif::solid(QSize(4, 4), Qt::black)}));
}

// Plays a one-line opening script to its end: the choice phase is open.
void toChoicePhase(EngineFixture& g)
{
    g.game().FormActivate();
    g.click();
    QVERIFY(g.choicePhase());
}

// A game with every picture, in the choice phase after a one-line opening.
Game& inChoicePhase(EngineFixture& g)
{
    writePictures(g);
    g.script("opn", {"Hello"});
    toChoicePhase(g);
    return g.game();
}

}  // namespace

class TestGame : public QObject {
    Q_OBJECT

private slots:
    // An author's --start: the first new game begins at the named script,
    // with the score and slots of any new game, and ">end" then starts the
    // opening as always.
    void firstGameStartsAtTheNamedScript()
    {
        EngineFixture g;
        writePictures(g);
        g.script("opn", {"Welcome"});
        g.script("end0", {"Passed", ">end"});
        Game& game = g.game();
        game.startAt(QStringLiteral("end0"));
        game.FormActivate();
        QCOMPARE(g.shown(), QStringLiteral("|Passed▼"));
        QCOMPARE(game.state.Score, short(0));
        QCOMPARE(slotTexts(game), QStringList(kMoods, kUnanswered));
        g.click();
        QCOMPARE(g.shown(), QStringLiteral("|Welcome▼"));
    }

    // The scoring table and the clamp, for an answer in state 3. The slot
    // holds "■■■" (-1) or a mood; the answer is a mood index.
    void scoring_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("shown");
        const int right = 3, wrong = 0, other = 1;
        QTest::newRow("first answer right") << -1 << right << 0 << "5";
        QTest::newRow("first answer wrong") << -1 << wrong << 0 << "-1";
        QTest::newRow("repeat of a wrong mood") << wrong << wrong << 0 << "1";
        QTest::newRow("repeat of the right mood") << right << right << 10 << "11";
        QTest::newRow("change to the right mood") << wrong << right << 0 << "5";
        QTest::newRow("change to a third mood") << wrong << other << 0 << "-1";
        QTest::newRow("99 + 5") << -1 << right << 99 << "100";
        QTest::newRow("100 + 1") << right << right << 100 << "100";
        QTest::newRow("100 - 1") << -1 << wrong << 100 << "99";
        QTest::newRow("-99 - 1") << -1 << wrong << -99 << "-100";
        QTest::newRow("-100 - 1") << -1 << wrong << -100 << "-100";
        QTest::newRow("-100 + 5") << -1 << right << -100 << "-95";
    }
    void scoring()
    {
        QFETCH(int, slot);
        QFETCH(int, answer);
        QFETCH(int, before);
        QFETCH(QString, shown);
        EngineFixture g;
        Game& game = g.game();
        game.FormActivate();
        game.state.StateNo = 3;
        game.state.Score = short(before);
        if (slot >= 0)
            game.state.LblRepText[3] = game.state.MoodName[slot];

        game.ComClick(buttonOf(game, game.state.MoodName[answer]));

        QCOMPARE(QString::number(game.state.Score), shown);
        QCOMPARE(game.state.LblSeikaiText, shown);
        QStringList expected(kMoods, kUnanswered);
        expected[3] = game.state.MoodName[answer];
        QCOMPARE(slotTexts(game), expected);
    }

    // Each answer draws a new state at once: its picture, and its hint alone
    // in the text area.
    void answerShowsNewStateAndHint()
    {
        EngineFixture g;
        Game& game = inChoicePhase(g);
        QCOMPARE(game.state.LblText, QString());  // a choice phase opens silent
        QCOMPARE(g.view.pic.pixelColor(0, 0), stateColour(game.state.StateNo));

        QSet<int> seen;
        for (int i = 0; i < 40; ++i) {
            game.ComClick(i % kMoods);
            seen << game.state.StateNo;
            QCOMPARE(game.state.LblText, game.state.MoodHint[game.state.StateNo]);
            QCOMPARE(g.view.pic.pixelColor(0, 0), stateColour(game.state.StateNo));
        }
        QVERIFY(seen.size() > 5);
    }

    // Outside the choice phase a new state changes the picture only.
    void hintOnlyInChoicePhase()
    {
        EngineFixture g;
        Game& game = g.game();
        game.state.PicComShown = false;
        game.state.LblText = QStringLiteral("script text");
        game.TimMokeroTimer();
        QCOMPARE(game.state.LblText, QStringLiteral("script text"));
    }

    // The state timer is never started: answers set its interval only, and
    // every script start disables it.
    void stateTimerNeverRuns()
    {
        EngineFixture g;
        g.script("opn", {"Hello"});
        Game& game = g.game();
        QVERIFY(!game.state.TimMokero.enabled);
        QCOMPARE(game.state.TimMokero.interval, 10000);
        toChoicePhase(g);
        game.state.TimMokero.interval = 5;
        game.ComClick(0);
        QCOMPARE(game.state.TimMokero.interval, 10000);
        QVERIFY(!game.state.TimMokero.enabled);

        game.state.TimMokero.enabled = true;
        game.TxtOpen(QStringLiteral("opn"));
        QVERIFY(!game.state.TimMokero.enabled);
    }

    // Either board button flips the board, and nothing else.
    void boardButtonsFlipTheBoard()
    {
        EngineFixture g;
        Game& game = inChoicePhase(g);
        game.ComClick(2);
        const short state = game.state.StateNo, score = game.state.Score;
        const QString text = game.state.LblText;
        const QImage picture = g.view.pic;

        const int clicks[] = {0, 1, 0, 0, 1, 1};
        bool shown = false;
        for (int index : clicks) {
            game.ComRepSeeClick(index);
            shown = !shown;
            QCOMPARE(game.state.PicRepBakShown, shown);
        }
        QCOMPARE(game.state.StateNo, state);
        QCOMPARE(game.state.Score, score);
        QCOMPARE(game.state.LblText, text);
        QCOMPARE(g.view.pic, picture);
        QVERIFY(g.choicePhase());
    }

    // Submitting starts the review while the board still shows, then hides
    // the board; without a review script the choice phase goes on.
    void submission_data()
    {
        QTest::addColumn<bool>("reviewExists");
        QTest::newRow("review script") << true;
        QTest::newRow("review script missing") << false;
    }
    void submission()
    {
        QFETCH(bool, reviewExists);
        EngineFixture g;
        g.script("opn", {"Hello"});
        if (reviewExists)
            g.script("rep", {"Slot 3: rep3, slot 5: rep5, score repten"});
        Game& game = g.game();
        bool boardShownAtMessage = false;
        g.view.onMessage = [&] { boardShownAtMessage = game.state.PicRepBakShown; };
        toChoicePhase(g);
        game.state.StateNo = 3;
        game.ComClick(buttonOf(game, game.state.MoodName[3]));
        const QStringList recorded = slotTexts(game);
        game.ComRepSeeClick(0);

        game.ComRepClick();

        QVERIFY(!game.state.PicRepBakShown);
        QCOMPARE(game.state.Score, short(5));
        QCOMPARE(slotTexts(game), recorded);
        if (reviewExists) {
            QVERIFY(g.messages().isEmpty());
            QVERIFY(!g.choicePhase());
            QCOMPARE(g.shown(), "|Slot 3: " + game.state.MoodName[3] + ", slot 5: ■■■, score 5▼");
        } else {
            const QString path = QDir::toNativeSeparators(g.txtPath(QStringLiteral("rep")));
            QCOMPARE(g.messages(), QStringList{path + " not found"});
            QVERIFY(boardShownAtMessage);
            QVERIFY(g.choicePhase());
            QCOMPARE(game.state.LblText, QString());
        }
    }

    // ">end" starts a new game: score, score labels and slots reset; the
    // buttons' order, the thumbnails, the hidden board, the state and the
    // random sequence carry on.
    void newGameResetsAndKeeps()
    {
        EngineFixture g;
        writePictures(g);
        g.script("opn", {"Welcome"});
        g.script("rep", {">jdg"});
        g.script("end1", {">end"});
        Game& game = g.game();
        for (int n = 0; n < kMoods; ++n)
            QVERIFY(game.PicRepDraw(n));  // as the layout draws them
        toChoicePhase(g);
        game.ComClick(0);
        game.ComClick(1);
        game.ComClick(2);
        QVERIFY(game.state.Score != 0);
        const QStringList buttons = texts(game.state.ComText);
        QImage thumbnails[kMoods];
        for (int n = 0; n < kMoods; ++n)
            thumbnails[n] = g.view.picRep[n];
        const short state = game.state.StateNo;
        Rnd sequence = game.rnd();
        game.ComRepSeeClick(0);

        game.ComRepClick();

        QCOMPARE(g.shown(), QStringLiteral("|Welcome▼"));
        QCOMPARE(game.state.Score, short(0));
        QCOMPARE(game.state.LblSeikaiText, QStringLiteral("0"));
        QCOMPARE(slotTexts(game), QStringList(kMoods, kUnanswered));
        QCOMPARE(texts(game.state.ComText), buttons);
        for (int n = 0; n < kMoods; ++n)
            QCOMPARE(g.view.picRep[n], thumbnails[n]);
        QVERIFY(!game.state.PicRepBakShown);
        QCOMPARE(game.state.StateNo, state);
        QCOMPARE(game.rnd().next(), sequence.next());
    }
};

QTEST_GUILESS_MAIN(TestGame)
#include "test_game.moc"
