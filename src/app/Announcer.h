// What a screen reader is told. The text area's changes are gathered
// (SpokenText) and told once the event that made them is over, when any
// focus the event moved has been read: to the text area's own text (the
// lines removed and added), and said through the Notifier a line at a
// time: each new line of the story once, the new page, after an answer the
// hint and then 「点数: N」, nothing while skipping and then the page the
// skip stopped on. When the report board opens its ten slots are said in
// order, then the score.
#pragma once

#include "app/Notifier.h"
#include "app/SpokenText.h"
#include "core/GameState.h"

#include <QObject>
#include <array>
#include <functional>

class QWidget;

class Announcer : public QObject {
public:
    // `tell` passes a change and the whole text as now told to the text
    // area; `answerPhase` says whether a new score is news (a new game sets
    // one too), `skipping` whether the story runs in skip mode. Both are
    // asked once the event is over. The Notifier's objects go into `window`.
    using Tell = std::function<void(const SpokenText::Change& change, const QString& now)>;
    Announcer(QWidget* window, Tell tell, std::function<bool()> answerPhase, std::function<bool()> skipping);

    // The text area now shows `shown`, as the script engine wrote it.
    void textShown(const QString& shown);
    // The score labels now show `score`.
    void scoreShown(const QString& score);
    // The report board opened with `slotTexts` (as the slots show them) and
    // `score`.
    void boardShown(const std::array<QString, kMoods>& slotTexts, const QString& score);

    // Has a screen reader speak `text` once, after what is being said (or,
    // while the window is in the background, when it is active again). For
    // whatever the player should hear that the text area does not tell: a
    // page read again, a text of the window's own. An empty text says
    // nothing.
    void say(const QString& text) { notifier_.say(text); }

    // How a reader names report slot `n` showing `text`: 「3: ごめんなさい」,
    // an empty slot in words.
    static QString slotName(int n, const QString& text);

private:
    void tellLater();

    Notifier notifier_;
    Tell tell_;
    std::function<bool()> answerPhase_;
    std::function<bool()> skipping_;
    SpokenText spoken_;
    QStringList board_;  // to say after the text's change
    bool pending_ = false;
};
