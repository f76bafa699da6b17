// The backlog's pages: newest last, opened at the newest, paged older and
// newer, closed past the newest, and bounded however long the story runs.
#include "game/Backlog.h"

#include <QTest>

class TestBacklog : public QObject {
    Q_OBJECT

private slots:
    // Steps: '<' older, '>' newer, 'x' close, '+' a page added. After each,
    // the page shown ("" when closed).
    void paging_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing read: it does not open") << 0 << "<>" << QStringList{"", ""};
        QTest::newRow("opens at the newest") << 3 << "<" << QStringList{"p3"};
        QTest::newRow("older to the oldest, and stays there") << 3 << "<<<<" << QStringList{"p3", "p2", "p1", "p1"};
        QTest::newRow("newer past the newest closes") << 3 << "<<>>" << QStringList{"p3", "p2", "p3", ""};
        QTest::newRow("closed: newer does nothing") << 2 << ">" << QStringList{""};
        QTest::newRow("close, then open at the newest again") << 3 << "<<x<" << QStringList{"p3", "p2", "", "p3"};
        QTest::newRow("a page read since opens first") << 2 << "<x+<" << QStringList{"p2", "", "", "p3"};
    }
    void paging()
    {
        QFETCH(int, pages);
        QFETCH(QString, steps);
        QFETCH(QStringList, shown);
        Backlog log;
        int added = 0;
        for (; added < pages; ++added)
            log.add(QStringLiteral("p%1").arg(added + 1));
        QStringList got;
        for (QChar c : steps) {
            if (c == u'<')
                log.older();
            else if (c == u'>')
                log.newer();
            else if (c == u'x')
                log.close();
            else
                log.add(QStringLiteral("p%1").arg(++added));
            got << (log.isOpen() ? log.page() : QString());
        }
        QCOMPARE(got, shown);
    }

    void emptyPagesAreNotKept()
    {
        Backlog log;
        log.add(QString());
        QVERIFY(!log.older());
        QCOMPARE(log.size(), 0);
    }

    // A story of any length keeps the newest pages only.
    void bounded()
    {
        Backlog log;
        for (int i = 1; i <= Backlog::kPages + 50; ++i)
            log.add(QString::number(i));
        QCOMPARE(log.size(), Backlog::kPages);
        QVERIFY(log.older());
        QCOMPARE(log.page(), QString::number(Backlog::kPages + 50));
        QCOMPARE(log.position(), Backlog::kPages);
        while (log.older()) {
        }
        QCOMPARE(log.page(), QStringLiteral("51"));
    }
};

QTEST_MAIN(TestBacklog)
#include "test_backlog.moc"
