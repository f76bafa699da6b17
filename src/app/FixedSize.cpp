#include "app/FixedSize.h"

#include <QWidget>

void setFixedSizeSteadily(QWidget& w, QSize size)
{
    // A dimension that grows raises its minimum first and one that shrinks
    // lowers its maximum first, so that the minimum is never below the
    // maximum on the way.
    const QSize min = w.minimumSize(), max = w.maximumSize();
    if (min == size && max == size)
        return;
    w.setMinimumSize(min.expandedTo(size).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    w.setMaximumSize(max.boundedTo(size));
    w.setMinimumSize(size);
    w.setMaximumSize(size);
    // QWidget resizes when a bound passes the size, but the bounds were
    // each passed while the other still held the old size.
    w.resize(size);
}

void setFixedWidthSteadily(QWidget& w, int width) { setFixedSizeSteadily(w, QSize(width, w.minimumHeight())); }

void setFixedHeightSteadily(QWidget& w, int height) { setFixedSizeSteadily(w, QSize(w.minimumWidth(), height)); }
