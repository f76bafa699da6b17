// Paints a window no more often than its screen refreshes. Skip mode shows
// a line at every 1 ms tick; painting each one (and waiting for the X server
// to take the frame) cost most of a tick, though the screen shows at most
// one frame a refresh. A repaint asked for within a refresh of the last one
// is held until that refresh has passed, with everything asked for
// meanwhile; the state shown is always the newest. At a player's pace, with
// paints further apart, every paint comes at once, as before.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class FramePacer : public QObject {
public:
    // Paces `window`'s repaints; a child of it.
    explicit FramePacer(QWidget* window);

    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    qint64 frameNs() const;
    void paintNow();

    QWidget* window_;
    QElapsedTimer sinceLast_;
    QTimer held_;
    bool painting_ = false;
};
