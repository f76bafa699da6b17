// What a screen reader is told: the text area's changes are gathered
// (SpokenText) and told once the event that made them is over, the lines
// added, or the new page or hint, and after an answer the score.
#pragma once

#include "app/SpokenText.h"

#include <QObject>
#include <functional>

class Announcer : public QObject {
public:
    // `tell` passes a change and the whole text as now told to the reader;
    // `answerPhase` says whether a new score is news (a new game sets one
    // too).
    using Tell = std::function<void(const SpokenText::Change& change, const QString& now)>;
    Announcer(Tell tell, std::function<bool()> answerPhase, QObject* parent);

    // The text area now shows `shown`, as the script engine wrote it.
    void textShown(const QString& shown);
    // The score labels now show `score`.
    void scoreShown(const QString& score);

private:
    void tellLater();

    Tell tell_;
    std::function<bool()> answerPhase_;
    SpokenText spoken_;
    bool pending_ = false;
};
