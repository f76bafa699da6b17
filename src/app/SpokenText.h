// What a screen reader is told of the text area. The page grows by a line
// at a time and is replaced at each page end; the reader should hear each
// new line once, not the whole page again, and never a text that came and
// went within one event (the choice phase shows a hint and empties the text
// area in the same handler). So changes are gathered and told once the
// event is over, as the lines removed and the lines added, and as what to
// say: the new lines, and after an answer the new score.
#pragma once

#include <QString>
#include <optional>

class SpokenText {
public:
    struct Change {
        QString removed;   // from the start: all that was told before
        int insertedAt = 0;
        QString inserted;
        QString said;      // what to say, a line at a time; empty for nothing
        bool operator==(const Change&) const = default;
    };

    // The text area now shows `shown`, as the script engine wrote it.
    void show(const QString& shown);
    // The score labels now show `score`.
    void showScore(const QString& score);
    // What changed since the last call, or nothing. The score is news only
    // in `answerPhase`: a new game sets it too. While `skipping` nothing is
    // said (every line would queue up in the reader); the first call after
    // says the whole page the skip stopped on.
    std::optional<Change> take(bool answerPhase, bool skipping = false);
    // The text as last told.
    const QString& text() const { return told_; }

    // The text area's text as a reader gets it: the page marks left out,
    // one line break between lines and none before the first, a NUL as
    // U+FFFD, the way the text area shows it (a NUL would cut the text short
    // on the accessibility bus), and an empty report slot in words.
    static QString readable(const QString& shown);
    // `text` with every NUL shown as U+FFFD.
    static QString visible(const QString& text);

private:
    QString told_;
    QString shown_;     // what the text area shows now, as written
    QString pending_;   // readable(shown_)
    QString score_;     // null unless a new score waits to be said
    bool changed_ = false;
    bool replaced_ = false;  // a page or hint replaced what was there
    bool skipped_ = false;   // the last call was while skipping
};
