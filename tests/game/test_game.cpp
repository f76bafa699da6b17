// The observation game driven through its handlers: scoring of answers into
// the score and the report slots, the creature's state, the report board,
// submission, the ending threshold, and what a new game resets and keeps.
#include "GameFixture.h"
#include "GifWriter.h"

#include <QTest>

namespace {

const QString kUnanswered = QStringLiteral("■■■");

// A distinct colour for the picture of each state.
QColor stateColour(int n) { return QColor(QColor::fromHsv(n * 36, 255, 255).rgb()); }

// The answer button that carries a mood.
int buttonOf(Fom& fom, const QString& mood)
{
    for (int i = 0; i < int(fom.Com.size()); ++i)
        if (fom.Com[i]->text() == mood)
            return i;
    return -1;
}

QStringList captions(const std::vector<QPushButton*>& buttons)
{
    QStringList out;
    for (const QPushButton* b : buttons)
        out << b->text();
    return out;
}

QStringList slotTexts(Fom& fom)
{
    QStringList out;
    for (const QLabel* l : fom.LblRep)
        out << l->text();
    return out;
}

// A data folder with the state pictures, the thumbnails and the title.
void writePictures(GameFixture& g)
{
    for (int n = 0; n < Fom::kMoods; ++n) {
        const QByteArray gif = testgif::encode({testgif::solid(QSize(4, 4), stateColour(n))});
        g.raw(QStringLiteral("img/%1.gif").arg(n), gif);
        g.raw(QStringLiteral("img/%1m.gif").arg(n), gif);
    }
    g.raw(QStringLiteral("img/ttl.gif"), testgif::encode({testgif::solid(QSize(4, 4), Qt::black)}));
}

// Plays a one-line opening script to its end: the choice phase is open.
void toChoicePhase(GameFixture& g)
{
    g.fom().FormActivate();
    g.click();
    QVERIFY(g.choicePhase());
}

// A window with every picture, its main picture 20 pixels square, in the
// choice phase after a one-line opening.
Fom& inChoicePhase(GameFixture& g)
{
    writePictures(g);
    g.script("opn", {"Hello"});
    g.fom().Pic->setGeometry(0, 0, 20, 20);
    toChoicePhase(g);
    return g.fom();
}

}  // namespace

class TestGame : public QObject {
    Q_OBJECT

private slots:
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
        GameFixture g;
        Fom& fom = g.fom();
        fom.FormActivate();
        fom.StateNo = 3;
        fom.Score = short(before);
        if (slot >= 0)
            fom.LblRep[3]->setText(fom.MoodName[slot]);

        fom.ComClick(buttonOf(fom, fom.MoodName[answer]));

        QCOMPARE(QString::number(fom.Score), shown);
        QCOMPARE(fom.LblSeikai[0]->text(), shown);
        QCOMPARE(fom.LblSeikai[1]->text(), shown);
        QStringList expected(Fom::kMoods, kUnanswered);
        expected[3] = fom.MoodName[answer];
        QCOMPARE(slotTexts(fom), expected);
    }

    // Each answer draws a new state at once: its picture, and its hint alone
    // in the text area.
    void answerShowsNewStateAndHint()
    {
        GameFixture g;
        Fom& fom = inChoicePhase(g);
        QCOMPARE(fom.Lbl->text(), QString());  // a choice phase opens silent
        QCOMPARE(fom.Pic->drawing().pixelColor(10, 10), stateColour(fom.StateNo));

        QSet<int> seen;
        for (int i = 0; i < 40; ++i) {
            fom.ComClick(i % Fom::kMoods);
            seen << fom.StateNo;
            QCOMPARE(fom.Lbl->text(), fom.MoodHint[fom.StateNo]);
            QCOMPARE(fom.Pic->drawing().pixelColor(10, 10), stateColour(fom.StateNo));
        }
        QVERIFY(seen.size() > 5);
    }

    // Outside the choice phase a new state changes the picture only.
    void hintOnlyInChoicePhase()
    {
        GameFixture g;
        Fom& fom = g.fom();
        fom.PicCom->hide();
        fom.Lbl->setText(QStringLiteral("script text"));
        fom.TimMokeroTimer();
        QCOMPARE(fom.Lbl->text(), QStringLiteral("script text"));
    }

    // The state timer is never started: answers set its interval only, and
    // every script start disables it.
    void stateTimerNeverRuns()
    {
        GameFixture g;
        g.script("opn", {"Hello"});
        Fom& fom = g.fom();
        QVERIFY(!fom.TimMokero->enabled());
        QCOMPARE(fom.TimMokero->interval(), 10000);
        toChoicePhase(g);
        fom.TimMokero->setInterval(5);
        fom.ComClick(0);
        QCOMPARE(fom.TimMokero->interval(), 10000);
        QVERIFY(!fom.TimMokero->enabled());

        fom.TimMokero->setEnabled(true);
        fom.TxtOpen(QStringLiteral("opn"));
        QVERIFY(!fom.TimMokero->enabled());
    }

    // Either board button flips the board, and nothing else.
    void boardButtonsFlipTheBoard()
    {
        GameFixture g;
        Fom& fom = inChoicePhase(g);
        fom.ComClick(2);
        const short state = fom.StateNo, score = fom.Score;
        const QString text = fom.Lbl->text();
        const QImage picture = fom.Pic->drawing();

        const int clicks[] = {0, 1, 0, 0, 1, 1};
        bool shown = false;
        for (int index : clicks) {
            fom.ComRepSeeClick(index);
            shown = !shown;
            QCOMPARE(!fom.PicRepBak->isHidden(), shown);
        }
        QCOMPARE(fom.StateNo, state);
        QCOMPARE(fom.Score, score);
        QCOMPARE(fom.Lbl->text(), text);
        QCOMPARE(fom.Pic->drawing(), picture);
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
        GameFixture g;
        g.script("opn", {"Hello"});
        if (reviewExists)
            g.script("rep", {"Slot 3: rep3, slot 5: rep5, score repten"});
        Fom& fom = g.fom();
        bool boardShownAtMessage = false;
        fom.setMessageBox([&](const QString& m) {
            g.messages << m;
            boardShownAtMessage = !fom.PicRepBak->isHidden();
        });
        toChoicePhase(g);
        fom.StateNo = 3;
        fom.ComClick(buttonOf(fom, fom.MoodName[3]));
        const QStringList recorded = slotTexts(fom);
        fom.ComRepSeeClick(0);

        fom.ComRepClick();

        QVERIFY(fom.PicRepBak->isHidden());
        QCOMPARE(fom.Score, short(5));
        QCOMPARE(slotTexts(fom), recorded);
        if (reviewExists) {
            QVERIFY(g.messages.isEmpty());
            QVERIFY(!g.choicePhase());
            QCOMPARE(g.shown(), "|Slot 3: " + fom.MoodName[3] + ", slot 5: ■■■, score 5▼");
        } else {
            const QString path = QDir::toNativeSeparators(g.txtPath(QStringLiteral("rep")));
            QCOMPARE(g.messages, QStringList{path + " not found"});
            QVERIFY(boardShownAtMessage);
            QVERIFY(g.choicePhase());
            QCOMPARE(fom.Lbl->text(), QString());
        }
    }

    // The review's judgement: 50 or more is the good ending.
    void endingThreshold_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("ending");
        QTest::newRow("50") << 50 << "good";
        QTest::newRow("100") << 100 << "good";
        QTest::newRow("49") << 49 << "poor";
        QTest::newRow("-100") << -100 << "poor";
    }
    void endingThreshold()
    {
        QFETCH(int, score);
        QFETCH(QString, ending);
        GameFixture g;
        g.script("opn", {"Hello"});
        g.script("rep", {">jdg"});
        g.script("end0", {"good"});
        g.script("end1", {"poor"});
        Fom& fom = g.fom();
        toChoicePhase(g);
        fom.Score = short(score);
        fom.ComRepClick();
        QCOMPARE(g.shown(), "|" + ending + "▼");
    }

    // ">end" starts a new game: score, score labels and slots reset; the
    // buttons' order, the thumbnails, the hidden board, the state and the
    // random sequence carry on.
    void newGameResetsAndKeeps()
    {
        GameFixture g;
        writePictures(g);
        g.script("opn", {"Welcome"});
        g.script("rep", {">jdg"});
        g.script("end1", {">end"});
        Fom& fom = g.fom();
        fom.FormResize();
        toChoicePhase(g);
        fom.ComClick(0);
        fom.ComClick(1);
        fom.ComClick(2);
        QVERIFY(fom.Score != 0);
        const QStringList buttons = captions(fom.Com);
        QImage thumbnails[Fom::kMoods];
        for (int n = 0; n < Fom::kMoods; ++n)
            thumbnails[n] = fom.PicRep[n]->drawing();
        const short state = fom.StateNo;
        Rnd sequence = fom.rnd();
        fom.ComRepSeeClick(0);

        fom.ComRepClick();

        QCOMPARE(g.shown(), QStringLiteral("|Welcome▼"));
        QCOMPARE(fom.Score, short(0));
        QCOMPARE(fom.LblSeikai[0]->text(), QStringLiteral("0"));
        QCOMPARE(fom.LblSeikai[1]->text(), QStringLiteral("0"));
        QCOMPARE(slotTexts(fom), QStringList(Fom::kMoods, kUnanswered));
        QCOMPARE(captions(fom.Com), buttons);
        for (int n = 0; n < Fom::kMoods; ++n)
            QCOMPARE(fom.PicRep[n]->drawing(), thumbnails[n]);
        QVERIFY(fom.PicRepBak->isHidden());
        QCOMPARE(fom.StateNo, state);
        QCOMPARE(fom.rnd().next(), sequence.next());
    }
};

QTEST_MAIN(TestGame)
#include "test_game.moc"
