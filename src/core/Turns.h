// Long work done inside one event (a run of empty lines, a chain of script
// starts, the decoding of a large picture) gives the window turns of its
// event loop now and then, so that it repaints and hears a close; the work
// then goes on where it was, in the same order as if it had not stopped.
// The player's input during a turn is held back and delivered in order once
// the work is done, as the queue of a busy window would deliver it; the
// game's own timer ticks find it busy and are missed, as a busy window
// misses them.
#pragma once

#include <QElapsedTimer>
#include <memory>

class Turns {
public:
    // Work goes on this long before it gives a turn: far below what a player
    // notices as a stall, and above what any event of a usual story takes, so
    // that such a story shows no frame in the middle of an event's work.
    static constexpr qint64 kSliceMs = 50;

    explicit Turns(qint64 sliceMs = kSliceMs) : sliceMs_(sliceMs) {}
    virtual ~Turns() = default;

    // Called at each unit of long work. Gives a turn once the work has gone
    // on for a slice; false once the program is ending: the work then stops
    // where it is.
    bool pace()
    {
        if (ending_)
            return false;
        // A unit long after the last one begins new work: its slice starts now.
        if (!clock_.isValid() || clock_.elapsed() - lastUnitMs_ > sliceMs_)
            sliceStartMs_ = elapsed();
        lastUnitMs_ = elapsed();
        if (sliceMs_ > 0 && lastUnitMs_ - sliceStartMs_ < sliceMs_)
            return true;
        ++depth_;
        ending_ = !giveTurn();
        --depth_;
        sliceStartMs_ = lastUnitMs_ = elapsed();
        return !ending_;
    }

    // True while a turn is given: the game's events must then wait.
    bool inTurn() const { return depth_ > 0; }
    bool ending() const { return ending_; }

protected:
    // One turn of the event loop; false when the program is ending.
    virtual bool giveTurn() = 0;

private:
    qint64 elapsed()
    {
        if (!clock_.isValid())
            clock_.start();
        return clock_.elapsed();
    }

    const qint64 sliceMs_;  // 0: a turn at every unit
    QElapsedTimer clock_;
    qint64 sliceStartMs_ = 0;
    qint64 lastUnitMs_ = 0;
    int depth_ = 0;
    bool ending_ = false;
};

// Turns of the application's event loop, the player's input held back; the
// program ends when the application is asked to quit (its last window closed).
class EventLoopTurns final : public Turns {
public:
    EventLoopTurns();
    ~EventLoopTurns() override;

protected:
    bool giveTurn() override;

private:
    class Watch;
    std::unique_ptr<Watch> watch_;
};
