/*
 * Keeps a bounded queue of pages and a cursor into it that counts only while the backlog is open.
 */
#include "game/Backlog.h"

void Backlog::add(const QString& page)
{
    if (page.isEmpty())
        return;
    pages_.push_back(page);
    if (int(pages_.size()) > kPages) {
        pages_.pop_front();
        // Dropping the front shifts every index down, so a cursor at 5 becomes 4 to stay on its
        // page.
        if (open_ && at_ > 0)
            --at_;
    }
}

bool Backlog::older()
{
    if (pages_.empty())
        return false;
    if (!open_) {
        open_ = true;
        at_ = int(pages_.size()) - 1;
        return true;
    }
    if (at_ == 0)
        return false;
    --at_;
    return true;
}

void Backlog::newer()
{
    if (!open_)
        return;
    if (at_ + 1 >= int(pages_.size()))
        open_ = false;
    else
        ++at_;
}

const QString& Backlog::page() const
{
    // Static because page() returns a reference, which must outlive the call.
    static const QString none;
    return open_ && at_ < int(pages_.size()) ? pages_[at_] : none;
}
