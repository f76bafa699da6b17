// The Resize handler of the window: its width and place from its height,
// then every control's place, colours and font, and the report thumbnails.
// It keeps nothing between runs; a run with the same height gives the same
// result, so the run nested by its own width change does no harm.
#include "app/Fom.h"
#include "app/Layout.h"
#include "core/Guards.h"

#include <QPalette>
#include <algorithm>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// Setting the width may raise Resize inside Resize once; a window manager
// that keeps answering with another size must not recurse without end.
constexpr int kMaxResizeNesting = 3;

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

// What a pass does when a thumbnail cannot be loaded.
enum class OnFailedThumbnail { EndPass, LeaveBlank };

// The control layout; false when a thumbnail ended the pass.
bool layOutControls(Fom& w, OnFailedThumbnail onFailure)
{
    if (w.HeightTw() < layout::kMinHeightTw)
        return true;
    // Qt has no font of 0 points; windows under 1000 twips get the smallest.
    const int f = std::max(1, layout::fontSize(w.HeightTw()));
    QFont base = w.font();
    base.setFamilies(layout::fontFamilies());

    setColour(&w, QPalette::Window, kWhite);
    setFore(&w, kBlack);
    setFontSize(&w, base, f);
    const QColor back = w.palette().color(QPalette::Window);
    const QColor fore = w.palette().color(QPalette::WindowText);
    const layout::Places p = layout::places(w.size());

    w.PicRepBak->setBackColor(kWhite);
    w.PicRepBak->setGeometry(p.picRepBak);
    w.PicRepBak->raise();
    for (int n = 0; n < layout::kSlots; ++n) {
        w.PicRep[n]->setBackColor(kWhite);
        w.PicRep[n]->setGeometry(p.picRep[n]);
        w.PicRep[n]->show();
        QLabel* l = w.LblRep[n];
        setBackTransparent(l, kWhite);
        setFore(l, fore);
        l->setGeometry(p.lblRep[n]);
        setFontSize(l, base, 2 * f);
        l->setWordWrap(true);
        l->show();
        if (!w.game().PicRepDraw(n) && onFailure == OnFailedThumbnail::EndPass)
            return false;
    }
    w.ComRep->setText(QStringLiteral("提出"));
    setFontSize(w.ComRep, base, f);
    setBack(w.ComRep, back);
    w.ComRep->setGeometry(p.comRep);
    setBack(w.ComRepSee[1], back);
    w.ComRepSee[1]->setText(QStringLiteral("研究所"));
    setFontSize(w.ComRepSee[1], base, f);
    w.ComRepSee[1]->setGeometry(p.comRepSee1);
    setBack(w.LblSeikai[1], kWhite);
    setFore(w.LblSeikai[1], fore);
    setFontSize(w.LblSeikai[1], base, f);
    w.LblSeikai[1]->setGeometry(p.lblSeikai1);

    w.Pic->setGeometry(p.pic);
    w.Lbl->setAutoFillBackground(false);  // transparent background
    w.Lbl->setGeometry(p.lbl);
    setFontSize(w.Lbl, base, f);
    setFore(w.Lbl, fore);
    w.PicCom->setGeometry(p.picCom);
    w.PicCom->setBackColor(kWhite);
    for (int n = 0; n < layout::kAnswers; ++n) {
        setBack(w.Com[n], kWhite);
        setFontSize(w.Com[n], base, f);
        w.Com[n]->setGeometry(p.com[n]);
        w.Com[n]->show();
    }
    setBack(w.ComRepSee[0], kWhite);
    setFontSize(w.ComRepSee[0], base, f);
    w.ComRepSee[0]->setGeometry(p.comRepSee0);
    setBack(w.LblSeikai[0], kWhite);
    setFontSize(w.LblSeikai[0], base, f);
    setFore(w.LblSeikai[0], fore);
    w.LblSeikai[0]->setGeometry(p.lblSeikai0);

    // Labels lie under the buttons and panels beside them, as text drawn on
    // the panel itself would: the text area must not cover the answer
    // buttons, nor slot 8's tall label the "研究所" button.
    w.Lbl->lower();
    for (QLabel* l : w.LblRep)
        l->lower();
    for (QLabel* l : w.LblSeikai)
        l->lower();
    return true;
}

}  // namespace

void Fom::FormResize()
{
    if (resizeDepth_ >= kMaxResizeNesting)
        return;
    const NestingGuard nesting(resizeDepth_);

    setWidthTw(static_cast<double>(layout::windowWidthTw(HeightTw())));
    setLeftTw((ScreenWidthTw() - WidthTw()) / 2);
    setTopTw((ScreenHeightTw() - HeightTw()) / 2);

    // A failed thumbnail ends the first pass, which then starts once more;
    // in the repeat a thumbnail that fails again leaves its slot blank.
    if (!layOutControls(*this, OnFailedThumbnail::EndPass))
        layOutControls(*this, OnFailedThumbnail::LeaveBlank);
}
