// What a screen reader is told of the text area. The page grows by a line
// at a time and is replaced at each page end; the reader should hear each
// new line once, not the whole page again, and never a text that came and
// went within one event (the choice phase shows a hint and empties the text
// area in the same handler). So changes are gathered and told once the
// event is over, as the lines removed and the lines added.
#pragma once

#include <QString>
#include <optional>

class SpokenText {
public:
    struct Change {
        QString removed;   // from the start: all that was told before
        int insertedAt = 0;
        QString inserted;
        bool operator==(const Change&) const = default;
    };

    // The text area now shows `shown`, as the script engine wrote it.
    void show(const QString& shown);
    // What changed since the last call, or nothing.
    std::optional<Change> take();
    // The text as last told.
    const QString& text() const { return told_; }

    // The text area's text as a reader gets it: the page marks left out,
    // one line break between lines and none before the first, and a NUL as
    // U+FFFD, the way the text area shows it (a NUL would cut the text short
    // on the accessibility bus).
    static QString readable(const QString& shown);
    // `text` with every NUL shown as U+FFFD.
    static QString visible(const QString& text);

private:
    QString told_;
    QString shown_;     // what the text area shows now, as written
    QString pending_;   // readable(shown_)
    bool changed_ = false;
    bool replaced_ = false;  // a page or hint replaced what was there
};
