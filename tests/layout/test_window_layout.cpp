// The window's layout on a real screen size: the window's size and place,
// every control's rectangle, fonts and colours, what lies in front, the
// thumbnails, and the rules for small windows and repeated runs. CTest runs
// this once per screen; each run checks the expectations of its screen.
#include "GameFixture.h"
#include "GifWriter.h"
#include "core/Layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {

struct Place {
    const char* control;
    QRect rect;  // relative to the panel it lies on
};

struct ScreenCase {
    QSize screen;
    QMargins frame;  // what the platform puts around a window
    QRect window;    // outer place and size, in pixels
    int f;
    std::vector<Place> places;  // on a window that is not shown (no frame yet)
};

const ScreenCase kCases[] = {
    {QSize(1366, 768), {}, QRect(274, 77, 819, 614), 9,
     {
         {"PicRepBak", {10, 10, 819, 614}},     {"Pic", {10, 10, 400, 396}},
         {"Lbl", {10, 406, 799, 198}},          {"PicCom", {609, 10, 200, 594}},
         {"PicRep(0)", {0, 0, 102, 102}},       {"LblRep(0)", {102, 0, 103, 307}},
         {"PicRep(1)", {410, 0, 102, 102}},     {"LblRep(1)", {512, 0, 102, 307}},
         {"PicRep(2)", {0, 102, 102, 103}},     {"LblRep(2)", {102, 102, 103, 307}},
         {"PicRep(3)", {410, 102, 102, 103}},   {"LblRep(3)", {512, 102, 102, 307}},
         {"PicRep(4)", {0, 205, 102, 102}},     {"LblRep(4)", {102, 205, 103, 307}},
         {"PicRep(5)", {410, 205, 102, 102}},   {"LblRep(5)", {512, 205, 102, 307}},
         {"PicRep(6)", {0, 307, 102, 102}},     {"LblRep(6)", {102, 307, 103, 307}},
         {"PicRep(7)", {410, 307, 102, 102}},   {"LblRep(7)", {512, 307, 102, 307}},
         {"PicRep(8)", {0, 409, 102, 103}},     {"LblRep(8)", {102, 409, 103, 307}},
         {"PicRep(9)", {410, 409, 102, 103}},   {"LblRep(9)", {512, 409, 102, 307}},
         {"ComRep", {0, 512, 102, 102}},        {"ComRepSee(1)", {102, 512, 103, 102}},
         {"LblSeikai(1)", {205, 512, 102, 102}}, {"Com(0)", {0, 0, 200, 50}},
         {"Com(1)", {0, 50, 200, 49}},          {"Com(2)", {0, 99, 200, 50}},
         {"Com(3)", {0, 149, 200, 49}},         {"Com(4)", {0, 198, 200, 50}},
         {"Com(5)", {0, 248, 200, 49}},         {"Com(6)", {0, 297, 200, 50}},
         {"Com(7)", {0, 347, 200, 49}},         {"Com(8)", {0, 396, 200, 50}},
         {"Com(9)", {0, 446, 200, 49}},         {"ComRepSee(0)", {0, 495, 200, 50}},
         {"LblSeikai(0)", {0, 545, 200, 49}},
     }},
    {QSize(1920, 1080), {}, QRect(384, 108, 1152, 864), 12,
     {
         {"PicRepBak", {14, 14, 1152, 864}},    {"Pic", {14, 14, 562, 557}},
         {"Lbl", {14, 571, 1124, 279}},         {"PicCom", {857, 14, 281, 836}},
         {"PicRep(0)", {0, 0, 144, 144}},       {"LblRep(0)", {144, 0, 144, 432}},
         {"PicRep(1)", {576, 0, 144, 144}},     {"LblRep(1)", {720, 0, 144, 432}},
         {"PicRep(2)", {0, 144, 144, 144}},     {"LblRep(2)", {144, 144, 144, 432}},
         {"PicRep(3)", {576, 144, 144, 144}},   {"LblRep(3)", {720, 144, 144, 432}},
         {"PicRep(4)", {0, 288, 144, 144}},     {"LblRep(4)", {144, 288, 144, 432}},
         {"PicRep(5)", {576, 288, 144, 144}},   {"LblRep(5)", {720, 288, 144, 432}},
         {"PicRep(6)", {0, 432, 144, 144}},     {"LblRep(6)", {144, 432, 144, 432}},
         {"PicRep(7)", {576, 432, 144, 144}},   {"LblRep(7)", {720, 432, 144, 432}},
         {"PicRep(8)", {0, 576, 144, 144}},     {"LblRep(8)", {144, 576, 144, 432}},
         {"PicRep(9)", {576, 576, 144, 144}},   {"LblRep(9)", {720, 576, 144, 432}},
         {"ComRep", {0, 720, 144, 144}},        {"ComRepSee(1)", {144, 720, 144, 144}},
         {"LblSeikai(1)", {288, 720, 144, 144}}, {"Com(0)", {0, 0, 281, 70}},
         {"Com(1)", {0, 70, 281, 69}},          {"Com(2)", {0, 139, 281, 70}},
         {"Com(3)", {0, 209, 281, 70}},         {"Com(4)", {0, 279, 281, 69}},
         {"Com(5)", {0, 348, 281, 70}},         {"Com(6)", {0, 418, 281, 70}},
         {"Com(7)", {0, 488, 281, 69}},         {"Com(8)", {0, 557, 281, 70}},
         {"Com(9)", {0, 627, 281, 70}},         {"ComRepSee(0)", {0, 697, 281, 69}},
         {"LblSeikai(0)", {0, 766, 281, 70}},
     }},
    // Tall enough to have overflowed the width: the window stays 4 : 3.
    {QSize(3840, 2160), {}, QRect(768, 216, 2304, 1728), 25,
     {
         {"PicRepBak", {28, 28, 2304, 1728}}, {"Pic", {28, 28, 1124, 1115}},
         {"Lbl", {28, 1143, 2248, 557}},      {"PicCom", {1714, 28, 562, 1672}},
         {"PicRep(9)", {1152, 1152, 288, 288}}, {"Com(9)", {0, 1254, 562, 139}},
     }},
    // Portrait: 8/10 of the height would make the window wider than the
    // screen; 8/10 of the width sets its size instead.
    {QSize(1080, 1920), {}, QRect(108, 636, 864, 648), 9,
     {
         {"Pic", {11, 10, 421, 419}}, {"PicCom", {643, 10, 210, 628}}, {"Com(9)", {0, 471, 210, 52}},
     }},
    // 5 : 4, wide enough for the height rule.
    {QSize(1280, 1024), {}, QRect(94, 103, 1092, 819), 12,
     {
         {"Pic", {13, 13, 533, 529}}, {"PicCom", {812, 13, 267, 793}}, {"Com(9)", {0, 595, 267, 66}},
     }},
    // A frame the platform tells once the window is made (before its first
    // Resize): the outer size follows the rules, the inside is the frame's
    // less. Until the window is shown, no frame is known.
    {QSize(1920, 1080), {2, 2, 2, 2}, QRect(384, 108, 1152, 864), 12,
     {
         {"Pic", {14, 14, 562, 557}}, {"PicCom", {857, 14, 281, 836}}, {"Com(9)", {0, 627, 281, 70}},
     }},
};

// The frame the platform puts around a shown window.
QMargins platformFrame()
{
    QWidget w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return {};
    const QRect outer = w.frameGeometry(), inner = w.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

const ScreenCase* caseOfThisScreen()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const QMargins frame = platformFrame();
    for (const ScreenCase& c : kCases)
        if (c.screen == s && c.frame == frame)
            return &c;
    return nullptr;
}

QColor thumbColour(int n) { return QColor(QColor::fromHsv(n * 36, 255, 200).rgb()); }

void writeThumbnails(GameFixture& g)
{
    for (int n = 0; n < layout::kSlots; ++n)
        g.raw(QStringLiteral("img/%1m.gif").arg(n), testgif::encode({testgif::solid(QSize(4, 4), thumbColour(n))}));
}

QColor centreOf(const PicturePanel* p)
{
    const QImage& d = p->render();
    return d.pixelColor(d.width() / 2, d.height() / 2);
}

// Everything the layout sets on every control, to compare two runs.
QStringList snapshot(const QWidget& w)
{
    QStringList out;
    out << QStringLiteral("window %1").arg(QVariant(w.geometry()).toString());
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        QString line;
        QDebug(&line) << c->objectName() << c->geometry() << c->isHidden() << c->font().pointSize()
                      << c->palette().color(QPalette::Window) << c->palette().color(QPalette::Button);
        out << line;
    }
    return out;
}

}  // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT

    const ScreenCase* case_ = nullptr;

    void checkPlaces(Fom& fom)
    {
        for (const Place& p : case_->places) {
            const auto* w = fom.findChild<QWidget*>(QString::fromLatin1(p.control));
            QVERIFY2(w, p.control);
            QCOMPARE(w->geometry(), p.rect);
        }
    }

private slots:
    void initTestCase()
    {
        case_ = caseOfThisScreen();
        QVERIFY2(case_, "no expectations for this run's screen");
    }

    void windowSizeAndPlace()
    {
        GameFixture g;
        Fom& fom = g.fom();
        fom.FormResize();
        QCOMPARE(fom.frameGeometry(), case_->window);
    }

    void places_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        for (const Place& p : case_->places)
            QTest::newRow(p.control) << QString::fromLatin1(p.control) << p.rect;
    }
    void places()
    {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        GameFixture g;
        writeThumbnails(g);
        Fom& fom = g.fom();
        fom.FormResize();
        const auto* w = fom.findChild<QWidget*>(control);
        QVERIFY(w);
        QCOMPARE(w->geometry(), rect);
    }

    // Slot labels at twice the base size, every other text at the base size,
    // in a family that can show Japanese.
    void fonts()
    {
        GameFixture g;
        Fom& fom = g.fom();
        fom.FormResize();
        const int f = case_->f;
        for (QLabel* l : g.ui().LblRep)
            QCOMPARE(l->font().pointSize(), 2 * f);
        std::vector<QWidget*> atF{g.ui().ComRep, g.ui().Lbl};
        atF.insert(atF.end(), g.ui().Com.begin(), g.ui().Com.end());
        atF.insert(atF.end(), g.ui().ComRepSee.begin(), g.ui().ComRepSee.end());
        atF.insert(atF.end(), g.ui().LblSeikai.begin(), g.ui().LblSeikai.end());
        for (QWidget* w : atF) {
            QCOMPARE(w->font().pointSize(), f);
            QCOMPARE(w->font().families().value(0), QStringLiteral("Noto Sans CJK JP"));
        }
    }

    // Labels draw their text at the top, the score labels too: a score
    // centred in its tall label on the board would float mid-cell.
    void labelTextAtTheTop()
    {
        GameFixture g;
        Fom& fom = g.fom();
        fom.FormResize();
        std::vector<QLabel*> labels(g.ui().LblSeikai.begin(), g.ui().LblSeikai.end());
        labels.insert(labels.end(), g.ui().LblRep.begin(), g.ui().LblRep.end());
        for (QLabel* l : labels) {
            const QString text = l->text();
            l->setText(QStringLiteral("50"));
            const QImage shot = l->grab().toImage();
            l->setText(text);
            int inkTop = -1;
            for (int y = 0; y < shot.height() && inkTop < 0; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128) {
                        inkTop = y;
                        break;
                    }
            QVERIFY2(inkTop >= 0, qPrintable(l->objectName()));
            QVERIFY2(inkTop < shot.height() / 4,
                     qPrintable(QStringLiteral("%1: text begins at %2 of %3")
                                    .arg(l->objectName())
                                    .arg(inkTop)
                                    .arg(shot.height())));
        }
    }

    // Colours, captions and the showing of the created elements; the board's
    // and the choice panel's visibility are left alone.
    void appearance()
    {
        GameFixture g;
        Fom& fom = g.fom();
        fom.FormResize();
        const QColor white(255, 255, 255), black(0, 0, 0);
        QCOMPARE(fom.palette().color(QPalette::Window), white);
        QCOMPARE(g.ui().ComRep->text(), QStringLiteral("提出"));
        QCOMPARE(g.ui().ComRepSee[1]->text(), QStringLiteral("研究所"));
        QCOMPARE(g.ui().ComRepSee[0]->text(), QStringLiteral("レポート"));
        for (int n = 0; n < layout::kSlots; ++n) {
            QVERIFY(!g.ui().PicRep[n]->isHidden());
            QVERIFY(!g.ui().LblRep[n]->isHidden());
            QVERIFY(!g.ui().Com[n]->isHidden());
            QCOMPARE(g.ui().PicRep[n]->backColor(), white);
            QVERIFY(!g.ui().LblRep[n]->autoFillBackground());  // transparent
            QCOMPARE(g.ui().LblRep[n]->palette().color(QPalette::WindowText), black);
            QCOMPARE(g.ui().Com[n]->palette().color(QPalette::Button), white);
        }
        for (QLabel* l : g.ui().LblSeikai) {
            QVERIFY(l->autoFillBackground());
            QCOMPARE(l->palette().color(QPalette::Window), white);
            QCOMPARE(l->palette().color(QPalette::WindowText), black);
        }
        QVERIFY(!g.ui().Lbl->autoFillBackground());
        QCOMPARE(g.ui().PicRepBak->backColor(), white);
        QCOMPARE(g.ui().PicCom->backColor(), white);
        QVERIFY(g.ui().PicRepBak->isHidden());
        QVERIFY(!g.ui().PicCom->isHidden());
    }

    // The board, when shown, covers the picture, the text area and the
    // choice panel; labels never cover the buttons beside them.
    void whatLiesInFront()
    {
        GameFixture g;
        Fom& fom = g.fom();
        g.ui().PicCom->raise();  // whatever stood in front before
        fom.FormResize();
        auto topAt = [&](QWidget* w) { return fom.childAt(w->mapTo(&fom, w->rect().center())); };
        QCOMPARE(topAt(g.ui().Com[9]), g.ui().Com[9]);  // not the text area over it
        QCOMPARE(topAt(g.ui().ComRepSee[0]), g.ui().ComRepSee[0]);
        fom.game().ComRepSeeClick(0);
        const std::vector<QWidget*> covered{g.ui().Pic, g.ui().Lbl, g.ui().PicCom, g.ui().Com[9]};
        for (QWidget* w : covered) {
            QWidget* top = topAt(w);
            QVERIFY2(top == g.ui().PicRepBak || g.ui().PicRepBak->isAncestorOf(top), qPrintable(w->objectName()));
        }
        QCOMPARE(topAt(g.ui().ComRepSee[1]), g.ui().ComRepSee[1]);  // not slot 8's tall label
        QCOMPARE(topAt(g.ui().ComRep), g.ui().ComRep);
    }

    // Thumbnails are read again at every layout run.
    void thumbnailsAtEveryRun()
    {
        GameFixture g;
        writeThumbnails(g);
        Fom& fom = g.fom();
        fom.FormResize();
        for (int n = 0; n < layout::kSlots; ++n)
            QCOMPARE(centreOf(g.ui().PicRep[n]), thumbColour(n));
        g.raw(QStringLiteral("img/3m.gif"), testgif::encode({testgif::solid(QSize(4, 4), Qt::black)}));
        fom.FormResize();
        QCOMPARE(centreOf(g.ui().PicRep[3]), QColor(Qt::black));
        QCOMPARE(fom.game().pictures().E().image().pixelColor(0, 0), thumbColour(9));
    }

    // A thumbnail that cannot be loaded leaves its slot blank; every other
    // slot and control is laid out, and the player is not bothered.
    void unreadableThumbnails_data()
    {
        QTest::addColumn<QList<int>>("missing");
        QTest::addColumn<bool>("garbage");  // present but not a picture
        QTest::newRow("slot 3") << QList<int>{3} << false;
        QTest::newRow("slot 3 unreadable") << QList<int>{3} << true;
        QTest::newRow("slots 0 and 9") << QList<int>{0, 9} << false;
        QTest::newRow("slots 3 and 6") << QList<int>{3, 6} << false;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << false;
    }
    void unreadableThumbnails()
    {
        QFETCH(QList<int>, missing);
        QFETCH(bool, garbage);
        GameFixture g;
        writeThumbnails(g);
        for (int n : missing) {
            const QString file = QStringLiteral("img/%1m.gif").arg(n);
            if (garbage)
                g.raw(file, "not a picture");
            else
                QFile::remove(g.path() + "/" + file);
        }
        Fom& fom = g.fom();
        fom.FormResize();
        for (int n = 0; n < layout::kSlots; ++n) {
            QVERIFY(!g.ui().PicRep[n]->isHidden());
            if (missing.contains(n))
                QVERIFY2(!g.ui().PicRep[n]->hasDrawing(), qPrintable(QString::number(n)));
            else
                QCOMPARE(centreOf(g.ui().PicRep[n]), thumbColour(n));
        }
        checkPlaces(fom);
        QCOMPARE(g.ui().Com[9]->font().pointSize(), case_->f);
        QVERIFY(g.messages.isEmpty());
    }

    // Under 800 twips the window still gets its width, and no control is
    // touched.
    void tinyWindowLeavesControls()
    {
        GameFixture g;
        Fom& fom = g.fom();
        const QStringList before = snapshot(fom).mid(1);
        fom.placement().setHeightTw(750);
        fom.FormResize();
        QCOMPARE(fom.width(), 67);  // 750 / 6 x 8 = 1000 twips
        QCOMPARE(snapshot(fom).mid(1), before);
    }

    // Runs agree: showing the window lays it out as one run does, a further
    // run changes nothing, and on a shown window a new height makes the
    // width set inside the run raise Resize within the run.
    // A message box (the key list, a script not found) is drawn in the
    // game's text size, whatever the desktop's font: on a large screen the
    // desktop's would be tiny beside the game's text.
    void messageBoxInTheGameTextSize()
    {
        GameFixture g;
        Fom& fom = g.fom();
        fom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fom));
        fom.setMessageBox(nullptr);
        int points = 0;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text().contains(QStringLiteral("not found")))
                    points = l->font().pointSize();
            box->close();
        });
        fom.showMessage(QStringLiteral("/data/txt/opn.txt not found"));
        QCOMPARE(points, case_->f);
    }

    void repeatedRunsAgree()
    {
        GameFixture g;
        writeThumbnails(g);
        Fom& fom = g.fom();
        fom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fom));
        QCOMPARE(fom.frameGeometry(), case_->window);
        QCOMPARE(fom.geometry(), case_->window.marginsRemoved(case_->frame));
        QCOMPARE(g.ui().Com[9]->font().pointSize(), case_->f);
        QCOMPARE(g.ui().PicCom->geometry(), layout::places(fom.size()).picCom);
        if (case_->frame.isNull())
            checkPlaces(fom);  // else the inside is smaller than before the show
        const QStringList once = snapshot(fom);
        fom.FormResize();
        QCOMPARE(snapshot(fom), once);
        fom.placement().setHeightTw(fom.placement().HeightTw() + 150);
        QVERIFY(fom.width() > case_->window.width());
        fom.placement().setHeightTw(fom.placement().HeightTw() - 150);
        QCOMPARE(snapshot(fom), once);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
