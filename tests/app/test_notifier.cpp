// What a screen reader is handed to speak: a notification of its own per
// text, under a status bar in the window, hidden from the eye; the last few
// still readable after the event, when a reader comes for the name; what is
// said in the background told on coming back; nothing for an empty text. (Qt's
// offscreen platform delivers no accessibility events: the event itself is
// heard on the bus by tests/keys, and spoken by a real reader there.)
#include "app/Notifier.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

class TestNotifier : public QObject {
    Q_OBJECT

    QWidget window_;
    QWidget other_;

    void activate(QWidget& w)
    {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    // The names of the notifications alive, oldest first, after the event
    // loop has let go of what it was asked to.
    static QStringList said(const Notifier& a)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (QObject* o : a.statusBar()->children())
            names << QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
        return names;
    }

private slots:
    void initTestCase()
    {
        window_.resize(200, 100);
        other_.resize(100, 100);
        window_.show();
        other_.show();
    }
    void init() { activate(window_); }

    void eachTextIsANotificationOfItsOwnUnderTheStatusBar()
    {
        Notifier a(&window_);
        const QStringList texts{"一行目", "一行目", "点数: 5"};
        for (const QString& t : texts)
            a.say(t);
        QCOMPARE(said(a), texts);
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(a.statusBar());
        QCOMPARE(bar->role(), QAccessible::StatusBar);
        QCOMPARE(bar->parent()->object(), &window_);
        QCOMPARE(bar->childCount(), texts.size());
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* note = bar->child(i);
            QCOMPARE(note->role(), QAccessible::Notification);
            QCOMPARE(note->parent()->object(), a.statusBar());
            // Nothing on the screen: the player sees no trace of it.
            QVERIFY(!static_cast<QWidget*>(note->object())->isVisible());
        }
        QVERIFY(!a.statusBar()->isVisible());
    }

    // A reader reads the name after the event: the last kKept must still
    // answer once the event loop has run, and no more are kept than that.
    void theLastFewStayReadable()
    {
        Notifier a(&window_);
        const int n = Notifier::kKept + 5;
        QStringList texts;
        for (int i = 0; i < n; ++i) {
            texts << QString::number(i);
            a.say(texts.back());
        }
        QCOMPARE(said(a), texts.mid(n - Notifier::kKept));
    }

    // In the background the reader would speak over what the player turned
    // to: what is said then waits for the window to be active again.
    void inTheBackgroundLaterAndNothingForNothing()
    {
        Notifier a(&window_);
        activate(other_);
        a.say("背景一");
        a.say("");
        a.say("背景二");
        QCOMPARE(said(a), QStringList{});
        activate(window_);
        QTRY_COMPARE(said(a), (QStringList{"背景一", "背景二"}));
        a.say("前景");
        activate(other_);
        activate(window_);
        QTest::qWait(20);
        QCOMPARE(said(a), (QStringList{"背景一", "背景二", "前景"}));
    }
};

QTEST_MAIN(TestNotifier)
#include "test_notifier.moc"
