// Start-up and a new game: the data paths, the controls and their names, the
// shuffle of the answer buttons, the window's height from the screen, and a
// new game at the first activation only.
#include "GameFixture.h"

#include <QTest>

class TestWindow : public QObject {
    Q_OBJECT

    static QStringList captions(Fom& f)
    {
        QStringList out;
        for (auto* b : f.Com)
            out << b->text();
        return out;
    }

private slots:
    void paths_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("app");
        QTest::newRow("no trailing separator") << "/games/mokero" << "/games/mokero/";
        QTest::newRow("trailing separator kept") << "/games/mokero/" << "/games/mokero/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("spaces and Japanese") << "/tmp/も け ろ" << "/tmp/も け ろ/";
    }
    void paths()
    {
        QFETCH(QString, dir);
        QFETCH(QString, app);
        Mci mci;
        Fom f(dir, 1, mci);
        QCOMPARE(f.AppPath, app);
        QCOMPARE(f.ImgPath, app + "img/");
        QCOMPARE(f.TxtPath, app + "txt/");
        QVERIFY(!f.TxtPath.contains("//"));
    }

    void controlsAfterStartUp()
    {
        GameFixture g;
        Fom& f = g.fom();
        QCOMPARE(int(f.Com.size()), 10);
        QCOMPARE(int(f.PicRep.size()), 10);
        QCOMPARE(int(f.LblRep.size()), 10);
        QCOMPARE(int(f.ComRepSee.size()), 2);
        QCOMPARE(int(f.LblSeikai.size()), 2);
        for (const char* name : {"Lbl", "Pic", "PicCom", "PicRepBak", "ComRep", "E", "TimSay", "TimMokero",
                                 "BgmTim", "Com(0)", "Com(9)", "PicRep(9)", "LblRep(7)", "ComRepSee(1)",
                                 "LblSeikai(0)"})
            QVERIFY2(f.findChild<QObject*>(name), name);
        // Elements made at start-up wait hidden for the layout to show them.
        QVERIFY(!f.Com[0]->isHidden());
        QVERIFY(f.Com[9]->isHidden());
        QVERIFY(f.LblRep[5]->isHidden());
        QVERIFY(f.PicRepBak->isHidden());
        QVERIFY(f.ComRepSee[0]->parent() == f.PicCom && f.ComRepSee[1]->parent() == f.PicRepBak);
        QCOMPARE(f.ComRepSee[1]->text(), QStringLiteral("レポート"));
        QVERIFY(f.BgmTim->isTicking());
        QVERIFY(!f.TimMokero->enabled());
        QCOMPARE(f.TimMokero->interval(), 10000);
        QVERIFY(!f.TimSay->enabled());
        QCOMPARE(f.TimSay->interval(), 0);
        QCOMPARE(f.TxtNo, 1);
        QCOMPARE(f.MoodHint[4], QStringLiteral("私を狙っています。助けて！"));
        QCOMPARE(f.windowTitle(), QStringLiteral("もけろさん"));
    }

    // The deal at a fixed seed, so a change to the shuffle or to the random
    // sequence shows; and it is a deal: every mood once.
    void shuffleAtFixedSeed()
    {
        GameFixture g(2024);
        Fom& f = g.fom();
        const QStringList got = captions(f);
        QStringList sorted = got, moods(f.MoodName.begin(), f.MoodName.end());
        sorted.sort();
        moods.sort();
        QCOMPARE(sorted, moods);
        QCOMPARE(got, (QStringList{"ねむい", "おこってる", "ものおもい", "さみしい", "いきりたってる", "あそんで",
                                   "すきなひとおもう", "ごめんなさい", "ちからだめし", "ひま"}));
        // Reproduce the four passes from the same sequence.
        Rnd r(2024);
        QStringList expect(f.MoodName.begin(), f.MoodName.end());
        for (int pass = 0; pass < 4; ++pass)
            for (int n = 0; n < 10; ++n)
                expect.swapItemsAt(r.below(10), n);
        QCOMPARE(got, expect);
    }

    // A new game resets the score and the report, starts "opn", and keeps the deal.
    void newGameResetsAndKeeps()
    {
        GameFixture g;
        g.script("opn", {"hello", ">end"});
        Fom& f = g.fom();
        const QStringList deal = captions(f);
        f.FormActivate();
        QCOMPARE(g.shown(), QStringLiteral("|hello▼"));
        f.Score = 42;
        f.LblSeikai[1]->setText("42");
        f.LblRep[3]->setText("ひま");
        f.PicRepBak->hide();
        g.click();  // ">end": a new game from inside the script
        QCOMPARE(f.Score, 0);
        QCOMPARE(f.LblSeikai[0]->text(), QStringLiteral("0"));
        QCOMPARE(f.LblSeikai[1]->text(), QStringLiteral("0"));
        for (auto* l : f.LblRep)
            QCOMPARE(l->text(), QStringLiteral("■■■"));
        QCOMPARE(g.shown(), QStringLiteral("|hello▼"));
        QCOMPARE(captions(f), deal);
        QVERIFY(g.messages.isEmpty());
    }

    // Only the first activation starts a game; coming back to the window does not.
    void firstActivationOnly()
    {
        GameFixture g;
        g.script("opn", {"1", "2", "3", "4", "5", "6"});
        Fom& f = g.fom();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&f, &activate);
        QCOMPARE(g.shown(), QStringLiteral("|1"));
        f.TxtNext();
        QCoreApplication::sendEvent(&f, &activate);
        QCOMPARE(g.shown(), QStringLiteral("|1|2"));
    }

    // With no window manager no activation may come: showing starts the game.
    void showingStartsTheGame()
    {
        GameFixture g;
        g.script("opn", {"shown"});
        g.fom().show();
        QTRY_COMPARE(g.shown(), QStringLiteral("|shown▼"));
    }

    // The height is 8/10 of the 1366 by 768 screen the test runs on.
    void heightFromScreen()
    {
        GameFixture g;
        QVERIFY(qAbs(g.fom().ScreenHeightTw() - 11520) < 1);
        QVERIFY2(qAbs(g.fom().HeightTw() - 9216) < 15, qPrintable(QString::number(g.fom().HeightTw())));
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
