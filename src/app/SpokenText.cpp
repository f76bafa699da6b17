/*
 * Gathers what the text area and score labels show and turns it into one change for a screen
 * reader. show and showScore only record; take compares the pending text with the text last told,
 * reports the difference and resets the record, so several calls to show between two takes count
 * as one change.
 */
#include "app/SpokenText.h"

#include "script/LineRules.h"
#include "script/Story.h"

#include <utility>

namespace {

using lines::kMidPage;
using lines::kPageEnd;
const QString kBreak = QStringLiteral("\r\n");

}  // namespace

QString SpokenText::visible(const QString& text)
{
    QString t = text;
    t.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return t;
}

QString SpokenText::readable(const QString& shown)
{
    QString t = visible(shown);
    if (t.endsWith(kPageEnd) || t.endsWith(kMidPage))
        t.chop(1);
    if (t.startsWith(kBreak))
        t.remove(0, kBreak.size());
    // Runs after the leading break is removed, as that test looks for the two-character form.
    t.replace(kBreak, QStringLiteral("\n"));
    // Heard as three "black square"s otherwise.
    t.replace(story::kEmptySlot, QStringLiteral("未記入"));
    return t;
}

void SpokenText::show(const QString& shown)
{
    // The engine adds a line to the page unless the page had ended: the old
    // text (less its mid-page mark), a line break and the new line.
    QString base = shown_;
    const bool ended = base.endsWith(kPageEnd);
    if (base.endsWith(kMidPage))
        base.chop(1);
    const bool grows = !ended && shown.startsWith(base + kBreak);
    // Stays set until take, even if later lines only add to the new page.
    if (!grows)
        replaced_ = true;
    shown_ = shown;
    pending_ = readable(shown);
    changed_ = true;
}

void SpokenText::showScore(const QString& score) { score_ = score.isNull() ? QStringLiteral("") : score; }

std::optional<SpokenText::Change> SpokenText::take(bool answerPhase, bool skipping)
{
    Change c;
    if (changed_ && replaced_) {
        c.removed = told_;
        c.inserted = pending_;
    } else if (changed_) {
        // Told "A" and pending "A", break, "B" give insertedAt 1 and the break with "B"; the break
        // is then stripped from said.
        c.insertedAt = int(told_.size());
        c.inserted = pending_.mid(told_.size());
    }
    told_ = pending_;
    changed_ = replaced_ = false;

    c.said = std::exchange(skipped_, skipping) && !skipping ? told_ : c.inserted;
    while (c.said.startsWith(QLatin1Char('\n')))
        c.said.remove(0, 1);
    if (skipping)
        c.said.clear();
    if (!score_.isNull() && answerPhase)
        c.said += (c.said.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("点数: ") + score_;
    // Cleared in every phase, so a score set outside the answer phase is dropped, not said later.
    score_ = QString();
    if (c.removed.isEmpty() && c.inserted.isEmpty() && c.said.isEmpty())
        return std::nullopt;
    return c;
}
