// The backlog: the pages the player has already read, newest last, shown
// over the text area while the game waits. It only looks back: opening it,
// paging through it and closing it change nothing of the game, and it keeps
// a bounded number of pages however long the story runs.
#pragma once

#include <QString>
#include <deque>

class Backlog {
public:
    static constexpr int kPages = 200;

    // A page the text area showed and no longer shows, as a reader gets it.
    // Pages come in while the backlog is closed: the game does not go on
    // under it.
    void add(const QString& page);

    bool isOpen() const { return open_; }
    // Opens at the newest page, or goes one page older while open; false
    // when there is nothing (older) to show.
    bool older();
    // One page newer; past the newest it closes.
    void newer();
    void close() { open_ = false; }

    int size() const { return int(pages_.size()); }
    // While open: which page shows, 1 the oldest kept, and its text.
    int position() const { return at_ + 1; }
    const QString& page() const;

private:
    std::deque<QString> pages_;
    bool open_ = false;
    int at_ = 0;
};
