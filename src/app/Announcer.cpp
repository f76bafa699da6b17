#include "app/Announcer.h"

Announcer::Announcer(Tell tell, std::function<bool()> answerPhase, QObject* parent)
    : QObject(parent), tell_(std::move(tell)), answerPhase_(std::move(answerPhase))
{
}

void Announcer::textShown(const QString& shown)
{
    spoken_.show(shown);
    tellLater();
}

void Announcer::scoreShown(const QString& score)
{
    spoken_.showScore(score);
    tellLater();
}

void Announcer::tellLater()
{
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            if (const auto change = spoken_.take(answerPhase_()))
                tell_(*change, spoken_.text());
        },
        Qt::QueuedConnection);
}
