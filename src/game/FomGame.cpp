// The observation game: the creature's random state, the scoring of answers
// into the report slots and score labels, and the report board's buttons.
#include "app/Fom.h"

#include "game/Scoring.h"

namespace {
constexpr int kStateTimerMs = 10000;
}

void Fom::TimMokeroTimer()
{
    StateNo = static_cast<short>(rnd().below(kMoods));
    PicDraw(StateNo);
    if (!PicCom->isHidden())
        Lbl->setText(MoodHint[StateNo]);
}

void Fom::ComClick(int index)
{
    const int n = StateNo;
    const QString answer = Com[index]->text();
    Score = scoring::clamp(Score + scoring::change(answer, LblRep[n]->text(), MoodName[n]));
    const QString scoreText = QString::number(Score);
    LblSeikai[0]->setText(scoreText);
    LblSeikai[1]->setText(scoreText);
    LblRep[n]->setText(answer);
    TimMokeroTimer();
    TimMokero->setInterval(kStateTimerMs);
}

void Fom::ComRepSeeClick(int)
{
    PicRepBak->setVisible(PicRepBak->isHidden());
}

void Fom::ComRepClick()
{
    TxtOpen(QStringLiteral("rep"));
    PicRepBak->hide();
}
