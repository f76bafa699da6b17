// The backlog on the screen: a panel over the text area that shows one of
// the pages already read, with its place among them, and tells it to a
// screen reader. It only shows: the game's state, its timers and its score
// stay as they are while it is open, and a click on it closes it and does
// nothing else.
#pragma once

#include "game/Backlog.h"

#include <QObject>
#include <functional>

class QLabel;
class QWidget;
struct Controls;

class BacklogView : public QObject {
public:
    // `say` tells a screen reader a text of its own.
    BacklogView(QWidget& window, const Controls& controls, std::function<void(const QString&)> say);

    // A page the text area no longer shows, as a reader gets it.
    void add(const QString& page) { log_.add(page); }

    bool isOpen() const { return log_.isOpen(); }
    void older();
    void newer();
    void close();

private:
    void show();

    const Controls& c_;
    std::function<void(const QString&)> say_;
    Backlog log_;
    QLabel* panel_ = nullptr;
};
