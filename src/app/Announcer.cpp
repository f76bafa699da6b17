/*
 * Gathers what is shown during one event and passes it on in a single queued call. textShown and
 * scoreShown feed spoken_, boardShown fills board_, and each ends in tellLater, whose queued part
 * takes the change, hands it to tell_, and says its lines before the board's.
 */
#include "app/Announcer.h"

#include <QWidget>

Announcer::Announcer(QWidget* window, Tell tell, std::function<bool()> answerPhase,
                     std::function<bool()> skipping)
    : QObject(window), notifier_(window), tell_(std::move(tell)), answerPhase_(std::move(answerPhase)),
      skipping_(std::move(skipping))
{
}

QString Announcer::slotName(int n, const QString& text)
{
    return QStringLiteral("%1: %2").arg(n).arg(SpokenText::readable(text));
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

void Announcer::boardShown(const std::array<QString, kMoods>& slotTexts, const QString& score)
{
    // A board opened twice before the queued call runs is said once, as it stood last.
    board_.clear();
    for (int n = 0; n < kMoods; ++n)
        board_ << slotName(n, slotTexts[n]);
    board_ << QStringLiteral("点数: ") + score;
    tellLater();
}

// Once the event is over: the focus it moved has been told by then, and a
// reader answers a new focus by stopping what it says.
void Announcer::tellLater()
{
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that anything shown while tell_ runs queues a call of its own.
            pending_ = false;
            if (const auto change = spoken_.take(answerPhase_(), skipping_())) {
                tell_(*change, spoken_.text());
                for (const QString& line : change->said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    say(line);
            }
            for (const QString& line : std::exchange(board_, {}))
                say(line);
        },
        Qt::QueuedConnection);
}
