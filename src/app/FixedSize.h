// Changing a window's fixed size without its size hints ever saying it can
// be resized. QWidget::setFixedSize writes the minimum and then the maximum,
// each to the window system at once: between the two a window manager reads
// a window that may grow or shrink, and openbox then draws a maximise button
// it never takes away again, and answers with resizes of its own that race
// with the window's placement.
#pragma once

#include <QSize>

class QWidget;

void setFixedSizeSteadily(QWidget& w, QSize size);
void setFixedWidthSteadily(QWidget& w, int width);
void setFixedHeightSteadily(QWidget& w, int height);
