// The keyboard in the window: a key does exactly what its click does, the
// answer keys count the buttons as they stand on screen, the focus moves in
// screen order and shows a frame that mouse play never leaves behind, and
// what a screen reader reads of the slots, the score and a NUL.
#include "GameFixture.h"
#include "game/Keys.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

namespace {

// Keys go where the toolkit sends them: to the focused widget (a button, or
// the text area, which holds the focus when no button does), else to the
// window. The same key twice comes as a finger would press it, not at once
// after its release, which the window takes for a held key's repeat.
void key(Fom& f, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    static int last = 0;
    if (k == last)
        QTest::qWait(30);
    last = k;
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(to, Qt::Key(k), mods);
}

void wheelDown(Fom& f, int delta = -120)
{
    QWheelEvent e(QPointF(10, 10), f.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&f, &e);
}

// What a click or a key changes in the script's pace and text.
QString pace(Fom& f)
{
    const GameState& s = f.state();
    return QStringLiteral("%1 mark=%2 cnt=%3 stop=%4 say=%5/%6")
        .arg(s.LblText, s.LineMark)
        .arg(s.LineCnt)
        .arg(s.PageStop)
        .arg(s.TimSay.enabled)
        .arg(s.TimSay.interval);
}

const QStringList kSixLines{"1", "2", "3", "4", "5", "6"};

// What the window has a screen reader say: the notifications added to its
// status bar, in order.
struct Heard : QObject {
    QList<QPointer<QObject>> notes;
    explicit Heard(Fom& f) { f.findChild<QWidget*>(QStringLiteral("announcements"))->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded)
            notes << static_cast<QChildEvent*>(e)->child();
        return false;
    }
    QStringList since(int i) const
    {
        QStringList names;
        for (const auto& n : notes.mid(i))
            names << (n ? QAccessible::queryAccessibleInterface(n)->text(QAccessible::Name) : QStringLiteral("(gone)"));
        return names;
    }
};

// A window shown and active, in the choice phase after a one-line opening.
struct ChoiceWindow {
    GameFixture g;
    Fom& f;
    Heard heard;
    ChoiceWindow() : f((g.script("opn", {"hello"}), g.script("rep", {"review repten"}), g.fom())), heard(f)
    {
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_VERIFY(!f.state().LblText.isEmpty());
        g.click();
        QVERIFY(g.choicePhase());
    }
};

QImage grab(QWidget* w) { return w->grab().toImage(); }

// The focus frame's dark blue along the button's left edge.
bool framed(QWidget* w)
{
    const QImage img = grab(w);
    const QColor c = img.pixelColor(1, img.height() / 2);
    return c.blue() > 150 && c.red() < 60 && c.green() < 90;
}

}  // namespace

class TestKeysWindow : public QObject {
    Q_OBJECT

private slots:
    // Each key against its click, from the same state of the same script:
    // mid-page, at a page end, in skip mode and in the choice phase.
    void keyIsTheClick_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("mods");
        QTest::addColumn<short>("button");
        QTest::addColumn<int>("linesBefore");  // clicks before the key; the second one skips
        for (auto [k, name] : {std::pair{Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"},
                               {Qt::Key_Enter, "Enter"}, {Qt::Key_PageDown, "PageDown"},
                               {Qt::Key_Down, "Down"}, {Qt::Key_unknown, "wheel"}}) {
            for (int before : {0, 2, 3, 6}) {
                QTest::addRow("%s after %d lines", name, before) << int(k) << 0 << ClickLabel::Left << before;
            }
        }
        QTest::newRow("Tab mid-page") << int(Qt::Key_Tab) << 0 << ClickLabel::Right << 1;
        QTest::newRow("Tab at a page end") << int(Qt::Key_Tab) << 0 << ClickLabel::Right << 3;
        QTest::newRow("Ctrl mid-page") << int(Qt::Key_Control) << 0 << ClickLabel::Right << 1;
    }
    void keyIsTheClick()
    {
        QFETCH(int, k);
        QFETCH(int, mods);
        QFETCH(short, button);
        QFETCH(int, linesBefore);
        GameFixture byKey, byMouse;
        for (GameFixture* g : {&byKey, &byMouse}) {
            g->script("opn", kSixLines);
            g->fom().FormActivate();
            for (int i = 0; i < linesBefore; ++i)
                g->click(i == 1 ? ClickLabel::Right : ClickLabel::Left);  // skip mode in between
        }
        if (k == Qt::Key_unknown)
            wheelDown(byKey.fom());
        else
            key(byKey.fom(), k, Qt::KeyboardModifiers(mods));
        byMouse.click(button);
        QCOMPARE(pace(byKey.fom()), pace(byMouse.fom()));
        QCOMPARE(byKey.choicePhase(), byMouse.choicePhase());
    }

    // In the choice phase the text area's keys click nothing: no line, no pace.
    void noClickInTheChoicePhase()
    {
        ChoiceWindow w;
        const QString before = pace(w.f);
        for (int k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_PageDown, Qt::Key_Control})
            key(w.f, k);
        wheelDown(w.f);
        QCOMPARE(pace(w.f), before);
        QCOMPARE(w.f.state().Score, short(0));
    }

    // A wheel split finely by a touchpad turns one line per full notch.
    void wheelByNotches()
    {
        GameFixture g;
        g.script("opn", kSixLines);
        g.fom().FormActivate();
        wheelDown(g.fom(), -60);
        QCOMPARE(g.shown(), QStringLiteral("|1"));
        wheelDown(g.fom(), -60);
        QCOMPARE(g.shown(), QStringLiteral("|1|2"));
    }

    // Digits count the answer buttons from the top as they stand, whatever
    // their index: here Com(3) is moved to the top and Com(0) to its place.
    void digitsCountFromTheTop()
    {
        ChoiceWindow w;
        const QRect top = w.g.ui().Com[0]->geometry();
        w.g.ui().Com[0]->setGeometry(w.g.ui().Com[3]->geometry());
        w.g.ui().Com[3]->setGeometry(top);
        const auto answersWith = [&](int k, int index) {
            const int state = w.f.state().StateNo;
            key(w.f, k);
            QCOMPARE(w.f.state().LblRepText[state], w.f.state().ComText[index]);
        };
        answersWith(Qt::Key_1, 3);
        answersWith(Qt::Key_4, 0);
        answersWith(Qt::Key_0, 9);
        answersWith(Qt::Key_2, 1);
    }

    // R opens and closes the board; behind it the digits answer nothing.
    void boardByR()
    {
        ChoiceWindow w;
        key(w.f, Qt::Key_R);
        QVERIFY(w.f.state().PicRepBakShown && !w.g.ui().PicRepBak->isHidden());
        const auto report = w.f.state().LblRepText;
        key(w.f, Qt::Key_1);
        QVERIFY(w.f.state().LblRepText == report);
        QCOMPARE(w.f.state().Score, short(0));
        key(w.f, Qt::Key_R);
        QVERIFY(!w.f.state().PicRepBakShown && w.g.ui().PicRepBak->isHidden());
        QVERIFY(w.g.choicePhase());
    }

    // The first Tab frames the top answer; Tab, Shift+Tab and the arrows go
    // round in screen order; Enter clicks the focused button.
    void focusInScreenOrder()
    {
        ChoiceWindow w;
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Lbl);
        key(w.f, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Com[0]);
        QVERIFY(framed(w.g.ui().Com[0]));
        QVERIFY(!framed(w.g.ui().Com[1]));
        key(w.f, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Com[1]);
        key(w.f, Qt::Key_Up);
        key(w.f, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().ComRepSee[0]);  // round to the bottom
        key(w.f, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Com[0]);
        key(w.f, Qt::Key_Tab);
        const int state = w.f.state().StateNo;
        key(w.f, Qt::Key_Space);
        QCOMPARE(w.f.state().LblRepText[state], w.f.state().ComText[1]);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Com[1]);  // the focus stays for the next answer
    }

    // A mouse click takes the focus and its frame away (back to the text
    // area), and a clicked button never takes the focus: mouse play looks as
    // it always did.
    void mouseLeavesNoFrame()
    {
        ChoiceWindow w;
        QTest::mouseClick(w.g.ui().Com[2], Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Lbl);
        QVERIFY(!framed(w.g.ui().Com[2]));
        key(w.f, Qt::Key_Tab);
        key(w.f, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Com[1]);
        QTest::mouseClick(w.g.ui().Com[5], Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Lbl);
        QVERIFY(!framed(w.g.ui().Com[1]) && !framed(w.g.ui().Com[5]));
        for (QPushButton* b : w.f.findChildren<QPushButton*>())
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    // From the keyboard the board opens onto 研究所 and closes onto レポート;
    // 提出 comes first in screen order and submits on Enter.
    void boardAndSubmissionByFocus()
    {
        ChoiceWindow w;
        for (int i = 0; i < 11; ++i)
            key(w.f, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().ComRepSee[0]);
        key(w.f, Qt::Key_Return);
        QVERIFY(w.f.state().PicRepBakShown);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().ComRepSee[1]);
        key(w.f, Qt::Key_Return);
        QVERIFY(!w.f.state().PicRepBakShown);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().ComRepSee[0]);
        key(w.f, Qt::Key_R);
        key(w.f, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.g.ui().ComRep);
        key(w.f, Qt::Key_Return);
        QVERIFY(!w.f.state().PicRepBakShown && !w.g.choicePhase());
        QCOMPARE(w.g.shown(), QStringLiteral("|review 0▼"));
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Lbl);
        key(w.f, Qt::Key_Tab);  // a script again: Tab skips, focuses nothing
        QCOMPARE(QApplication::focusWidget(), w.g.ui().Lbl);
    }

    // M mutes and unmutes while the music poll goes on; F1 lists the keys.
    void muteAndHelp()
    {
        ChoiceWindow w;
        GameFixture& g = w.g;
        Fom& f = w.f;
        const auto report = f.state().LblRepText;
        key(f, Qt::Key_M);
        QVERIFY(f.game().bgm().muted());
        QVERIFY(g.ui().BgmTim->isTicking());
        key(f, Qt::Key_M);
        QVERIFY(!f.game().bgm().muted());
        key(f, Qt::Key_F1);
        QCOMPARE(g.messages, QStringList{keys::helpText()});
        QVERIFY(f.state().LblRepText == report && f.state().Score == 0);  // neither answered
    }

    // What a screen reader gets of the text area: its text is the page
    // without the marks, each line ending with a break, under the name 本文;
    // what is new is said a line at a time, once: each line, after an answer
    // the hint and then the score, and the board's slots as it opens.
    void readerHearsWhatIsNew()
    {
        ChoiceWindow w;
        w.g.script("rep", {"一", "二", "三", "四", "五"});
        // The opening's line, shown before the window was active, is said
        // once it is.
        Heard& heard = w.heard;
        QTRY_COMPARE(heard.since(0), QStringList{"hello"});
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(w.g.ui().Lbl);
        QVERIFY(area && area->textInterface());
        const auto text = [&] { return area->textInterface()->text(0, -1); };
        key(w.f, Qt::Key_1);
        const GameState& s = w.f.state();
        QTRY_COMPARE(heard.since(1), (QStringList{s.MoodHint[s.StateNo], QStringLiteral("点数: ") + s.LblSeikaiText}));
        QCOMPARE(text(), s.MoodHint[s.StateNo] + "\n");
        key(w.f, Qt::Key_R);
        QTRY_COMPARE(heard.since(3).size(), kMoods + 1);
        QCOMPARE(heard.since(3).back(), QStringLiteral("点数: ") + s.LblSeikaiText);
        for (int n = 0; n < kMoods; ++n)
            QCOMPARE(heard.since(3)[n], w.g.ui().LblRep[n]->accessibleName());
        const int mark = heard.notes.size();
        w.g.ui().ComRep->click();
        QTRY_COMPARE(text(), QStringLiteral("一\n二\n三\n四\n"));
        QTRY_COMPARE(heard.since(mark), (QStringList{"一", "二", "三", "四"}));
        w.g.click();
        QTRY_COMPARE(text(), QStringLiteral("五\n"));
        QTRY_COMPARE(heard.since(mark), (QStringList{"一", "二", "三", "四", "五"}));
        QCOMPARE(area->text(QAccessible::Name), QStringLiteral("本文"));
    }

    // A screen reader reads a slot as its number and text (an empty one in
    // words), the score with its name, and a NUL in a line as U+FFFD, shown
    // so as well.
    void readerNames()
    {
        GameFixture g;
        g.script("opn", {QStringLiteral("a") + QChar(0) + "b"});
        Fom& f = g.fom();
        f.FormActivate();
        QCOMPARE(g.ui().Lbl->text(), QStringLiteral("\r\na\uFFFDb▼"));
        g.click();
        const int state = f.state().StateNo;
        g.ui().Com[4]->click();
        QCOMPARE(g.ui().LblRep[state]->accessibleName(), QStringLiteral("%1: %2").arg(state).arg(g.ui().Com[4]->text()));
        for (int n = 0; n < kMoods; ++n)
            if (n != state)
                QCOMPARE(g.ui().LblRep[n]->accessibleName(), QStringLiteral("%1: 未記入").arg(n));
        for (QLabel* l : g.ui().LblSeikai)
            QCOMPARE(l->accessibleName(), QStringLiteral("点数: ") + f.state().LblSeikaiText);
    }
};

QTEST_MAIN(TestKeysWindow)
#include "test_keys_window.moc"
