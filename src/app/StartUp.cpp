/*
 * Runs each of two start callbacks at most once, each behind its own flag.
 */
#include "app/StartUp.h"

#include <QTimer>

StartUp::StartUp(std::function<void()> activate, std::function<void()> startMusic, QObject* parent)
    : QObject(parent), activate_(std::move(activate)), startMusic_(std::move(startMusic))
{
}

void StartUp::activate()
{
    if (activated_)
        return;
    // Set before the call, so an activation raised during it returns early.
    activated_ = true;
    activate_();
}

void StartUp::shown()
{
    activate();
    startMusicSoon(kMusicAtTheLatestMs);
}

void StartUp::painting()
{
    if (!musicStarted_)
        startMusicSoon(0);  // after this frame is on screen
}

void StartUp::startMusicSoon(int ms)
{
    // Several timers may be pending; the first to fire starts the music.
    QTimer::singleShot(ms, this, [this] {
        if (musicStarted_)
            return;
        musicStarted_ = true;
        startMusic_();
    });
}
