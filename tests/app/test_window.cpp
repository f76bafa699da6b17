// Start-up and a new game: the data paths, the controls and their names, the
// shuffle of the answer buttons, the window's height from the screen, and a
// new game at the first activation only.
#include "GameFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestWindow : public QObject {
    Q_OBJECT

    static QStringList captions(Fom& f)
    {
        QStringList out;
        const Controls c = ui(f);
        for (auto* b : c.Com)
            out << b->text();
        return out;
    }

private slots:
    // The message of a failed start quotes a name from the data folder: the
    // box as drawn shows its markup as characters, loads no picture it names
    // and has no link.
    void messageShowsMarkupAsCharacters()
    {
        GameFixture g;
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(g.path() + "/r.png"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(g.path());  // where a relative <img src> would be looked for
        const QString text = "<b>b</b><img src=r.png><a href=x>y</a> not found";
        Fom& fom = g.fom();
        fom.setMessageBox(nullptr);
        QImage drawn;
        QFont font;
        std::function<void()> read = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, read);
                return;
            }
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            if (label) {
                drawn = label->grab().toImage();
                font = label->font();
            }
            box->accept();
        };
        QTimer::singleShot(0, read);
        fom.showMessage(text);
        QDir::setCurrent(previous);
        QVERIFY(!drawn.isNull());

        // The ink's extent is that of the text spelt out, and no pixel is red.
        int left = drawn.width(), right = -1;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                QVERIFY2(!(c.red() > 200 && c.green() < 60 && c.blue() < 60), "the picture was loaded");
                if (c.lightness() < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const qreal dpr = drawn.devicePixelRatio();
        const int spelt = qRound(QFontMetrics(font).horizontalAdvance(text) * dpr);
        QVERIFY2(std::abs((right - left + 1) - spelt) <= 6 * dpr,
                 qPrintable(QStringLiteral("ink %1 px wide, the text spelt out %2").arg(right - left + 1).arg(spelt)));
    }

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
        QCOMPARE(f.state().AppPath, app);
        QCOMPARE(f.state().ImgPath, app + "img/");
        QCOMPARE(f.state().TxtPath, app + "txt/");
        QVERIFY(!f.state().TxtPath.contains("//"));
    }

    void controlsAfterStartUp()
    {
        GameFixture g;
        Fom& f = g.fom();
        QCOMPARE(int(g.ui().Com.size()), 10);
        QCOMPARE(int(g.ui().PicRep.size()), 10);
        QCOMPARE(int(g.ui().LblRep.size()), 10);
        QCOMPARE(int(g.ui().ComRepSee.size()), 2);
        QCOMPARE(int(g.ui().LblSeikai.size()), 2);
        for (const char* name : {"Lbl", "Pic", "PicCom", "PicRepBak", "ComRep", "TimSay", "TimMokero",
                                 "BgmTim", "Com(0)", "Com(9)", "PicRep(9)", "LblRep(7)", "ComRepSee(1)",
                                 "LblSeikai(0)"})
            QVERIFY2(f.findChild<QObject*>(name), name);
        // Elements made at start-up wait hidden for the layout to show them.
        QVERIFY(!g.ui().Com[0]->isHidden());
        QVERIFY(g.ui().Com[9]->isHidden());
        QVERIFY(g.ui().LblRep[5]->isHidden());
        QVERIFY(g.ui().PicRepBak->isHidden());
        QVERIFY(g.ui().ComRepSee[0]->parent() == g.ui().PicCom && g.ui().ComRepSee[1]->parent() == g.ui().PicRepBak);
        QCOMPARE(g.ui().ComRepSee[1]->text(), QStringLiteral("レポート"));
        QVERIFY(g.ui().BgmTim->isTicking());
        QVERIFY(!g.ui().TimMokero->enabled());
        QCOMPARE(g.ui().TimMokero->interval(), 10000);
        QVERIFY(!g.ui().TimSay->enabled());
        QCOMPARE(g.ui().TimSay->interval(), 0);
        QCOMPARE(f.state().TxtNo, 1);
        QCOMPARE(f.state().MoodHint[4], QStringLiteral("私を狙っています。助けて！"));
        QCOMPARE(f.windowTitle(), QStringLiteral("もけろさん"));
    }

    // The deal at a fixed seed, so a change to the shuffle or to the random
    // sequence shows; and it is a deal: every mood once.
    void shuffleAtFixedSeed()
    {
        GameFixture g(2024);
        Fom& f = g.fom();
        const QStringList got = captions(f);
        QStringList sorted = got, moods(f.state().MoodName.begin(), f.state().MoodName.end());
        sorted.sort();
        moods.sort();
        QCOMPARE(sorted, moods);
        QCOMPARE(got, (QStringList{"ねむい", "おこってる", "ものおもい", "さみしい", "いきりたってる", "あそんで",
                                   "すきなひとおもう", "ごめんなさい", "ちからだめし", "ひま"}));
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
        f.state().Score = 42;  // and the captions the view shows
        g.ui().LblSeikai[1]->setText("42");
        f.state().LblRepText[3] = "ひま";
        g.ui().LblRep[3]->setText("ひま");
        g.ui().PicRepBak->hide();
        g.click();  // ">end": a new game from inside the script
        QCOMPARE(f.state().Score, 0);
        QCOMPARE(g.ui().LblSeikai[0]->text(), QStringLiteral("0"));
        QCOMPARE(g.ui().LblSeikai[1]->text(), QStringLiteral("0"));
        for (auto* l : g.ui().LblRep)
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
        f.game().TxtNext();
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

    // The widgets show what the state record holds at every step of a cycle:
    // the game writes captions from it and never reads them back.
    void widgetsFollowTheState()
    {
        GameFixture g;
        g.script("opn", {"one", "two", "", "three"});
        g.script("rep", {"score repten", ">end"});
        Fom& f = g.fom();
        const auto check = [&](const char* step) {
            const GameState& s = f.state();
            QVERIFY2(g.ui().Lbl->text() == s.LblText, step);
            for (QLabel* l : g.ui().LblSeikai)
                QVERIFY2(l->text() == s.LblSeikaiText, step);
            for (int n = 0; n < kMoods; ++n) {
                QVERIFY2(g.ui().LblRep[n]->text() == s.LblRepText[n], step);
                QVERIFY2(g.ui().Com[n]->text() == s.ComText[n], step);
            }
            QVERIFY2(g.ui().PicCom->isHidden() == !s.PicComShown, step);
            QVERIFY2(g.ui().PicRepBak->isHidden() == !s.PicRepBakShown, step);
            QVERIFY2(g.ui().Pic->isHidden() == !s.PicShown, step);
            QVERIFY2(g.ui().TimSay->enabled() == s.TimSay.enabled && g.ui().TimSay->interval() == s.TimSay.interval, step);
            QVERIFY2(g.ui().TimMokero->enabled() == s.TimMokero.enabled
                         && g.ui().TimMokero->interval() == s.TimMokero.interval,
                     step);
        };
        check("start-up");
        f.FormActivate();
        check("new game");
        g.click(ClickLabel::Right);
        check("skip");
        while (!g.choicePhase() && g.ui().TimSay->isTicking())
            f.game().TimSayTimer();
        check("choice phase");
        g.ui().Com[3]->click();
        check("answer");
        g.ui().ComRepSee[0]->click();
        check("board shown");
        g.ui().ComRep->click();
        check("review");
        g.click();
        check("new game from the review");
    }

    void textAreaShowsPlainText()
    {
        GameFixture g;
        QCOMPARE(g.ui().Lbl->textFormat(), Qt::PlainText);
    }

    // The height is 8/10 of the 1366 by 768 screen the test runs on.
    void heightFromScreen()
    {
        GameFixture g;
        QVERIFY(qAbs(g.fom().placement().ScreenHeightTw() - 11520) < 1);
        QVERIFY2(qAbs(g.fom().placement().HeightTw() - 9216) < 15, qPrintable(QString::number(g.fom().placement().HeightTw())));
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
