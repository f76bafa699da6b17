// The window's layout, run by each resize once the window has its size and
// place: every control's place, colours and font, and the report
// thumbnails. It keeps nothing between runs; a run with the same height
// gives the same result, so the run nested by its own width change does no
// harm.
#include "app/ClickLabel.h"
#include "app/Fom.h"
#include "core/Layout.h"
#include "app/PicturePanel.h"
#include "app/WindowPlacement.h"

#include <QPushButton>

#include <QPalette>
#include <algorithm>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// Back colour of a label that paints its background.
void setBack(QLabel* l, const QColor& c)
{
    setColour(l, QPalette::Window, c);
    l->setAutoFillBackground(true);
}

// A label with a transparent background keeps its back colour but does not
// paint it.
void setBackTransparent(QLabel* l, const QColor& c)
{
    setColour(l, QPalette::Window, c);
    l->setAutoFillBackground(false);
}

void setBack(QPushButton* b, const QColor& c) { setColour(b, QPalette::Button, c); }

void setFore(QWidget* w, const QColor& c) { setColour(w, QPalette::WindowText, c); }

void setFontSize(QWidget* w, const QFont& base, int points)
{
    QFont f = base;
    f.setPointSize(points);
    w->setFont(f);
}

// The control layout; false when a thumbnail ended the pass.
bool layOutControls(QWidget& w, const WindowPlacement& placement, const Controls& c, Game& game, Pictures::Pass pass)
{
    if (placement.HeightTw() < layout::kMinHeightTw)
        return true;
    // Qt has no font of 0 points; windows under 1000 twips get the smallest.
    const int f = std::max(1, layout::fontSize(placement.HeightTw()));
    QFont base = w.font();
    base.setFamilies(layout::fontFamilies());

    setColour(&w, QPalette::Window, kWhite);
    setFore(&w, kBlack);
    setFontSize(&w, base, f);
    const QColor back = w.palette().color(QPalette::Window);
    const QColor fore = w.palette().color(QPalette::WindowText);
    const layout::Places p = layout::places(w.size());

    c.PicRepBak->setBackColor(kWhite);
    c.PicRepBak->setGeometry(p.picRepBak);
    c.PicRepBak->raise();
    for (int n = 0; n < layout::kSlots; ++n) {
        c.PicRep[n]->setBackColor(kWhite);
        c.PicRep[n]->setGeometry(p.picRep[n]);
        c.PicRep[n]->show();
        QLabel* l = c.LblRep[n];
        setBackTransparent(l, kWhite);
        setFore(l, fore);
        l->setGeometry(p.lblRep[n]);
        setFontSize(l, base, 2 * f);
        l->setWordWrap(true);
        l->show();
        if (!game.PicRepDraw(n, pass))
            return false;
    }
    c.ComRep->setText(QStringLiteral("提出"));
    setFontSize(c.ComRep, base, f);
    setBack(c.ComRep, back);
    c.ComRep->setGeometry(p.comRep);
    setBack(c.ComRepSee[1], back);
    c.ComRepSee[1]->setText(QStringLiteral("研究所"));
    setFontSize(c.ComRepSee[1], base, f);
    c.ComRepSee[1]->setGeometry(p.comRepSee1);
    setBack(c.LblSeikai[1], kWhite);
    setFore(c.LblSeikai[1], fore);
    setFontSize(c.LblSeikai[1], base, f);
    c.LblSeikai[1]->setGeometry(p.lblSeikai1);

    c.Pic->setGeometry(p.pic);
    c.Lbl->setAutoFillBackground(false);  // transparent background
    c.Lbl->setGeometry(p.lbl);
    setFontSize(c.Lbl, base, f);
    setFore(c.Lbl, fore);
    c.PicCom->setGeometry(p.picCom);
    c.PicCom->setBackColor(kWhite);
    for (int n = 0; n < layout::kAnswers; ++n) {
        setBack(c.Com[n], kWhite);
        setFontSize(c.Com[n], base, f);
        c.Com[n]->setGeometry(p.com[n]);
        c.Com[n]->show();
    }
    setBack(c.ComRepSee[0], kWhite);
    setFontSize(c.ComRepSee[0], base, f);
    c.ComRepSee[0]->setGeometry(p.comRepSee0);
    setBack(c.LblSeikai[0], kWhite);
    setFontSize(c.LblSeikai[0], base, f);
    setFore(c.LblSeikai[0], fore);
    c.LblSeikai[0]->setGeometry(p.lblSeikai0);

    // Labels lie under the buttons and panels beside them, as text drawn on
    // the panel itself would: the text area must not cover the answer
    // buttons, nor slot 8's tall label the "研究所" button.
    c.Lbl->lower();
    for (QLabel* l : c.LblRep)
        l->lower();
    for (QLabel* l : c.LblSeikai)
        l->lower();
    return true;
}

}  // namespace

void Fom::layOut()
{
    Pictures::layOutThumbnails([this](Pictures::Pass pass) { return layOutControls(*this, *placement_, c_, *game_, pass); });
}
