// The window layout: a provisional grid until the full layout lands.
#include "app/Fom.h"

void Fom::FormResize()
{
    const int w = width(), h = height();
    const double ux = w / 8.2, uy = h / 6.2;
    auto place = [&](QWidget* c, double l, double t, double cw, double ch) {
        c->setGeometry(qRound((l + 0.1) * ux), qRound((t + 0.1) * uy), qRound(cw * ux), qRound(ch * uy));
    };
    place(Pic, 0, 0, 4, 4);
    place(Lbl, 0, 4, 8, 2);
    place(PicCom, 6, 0, 2, 6);
    const double bw = PicCom->width(), bh = PicCom->height() / 12.0;
    for (int n = 0; n < kMoods; ++n) {
        Com[n]->setGeometry(0, qRound(n * bh), qRound(bw), qRound(bh));
        Com[n]->show();
    }
    ComRepSee[0]->setGeometry(0, qRound(10 * bh), qRound(bw), qRound(bh));
    LblSeikai[0]->setGeometry(0, qRound(11 * bh), qRound(bw), qRound(bh));
}
