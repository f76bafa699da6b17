// The audio back end that really plays: SDL's output on whatever the system
// has (PipeWire, PulseAudio, ALSA, WASAPI; its `disk` driver in tests), fed
// with the music file decoded as it plays. It lives in the library
// mokero_audio, which the game loads as a module (AudioLoader.h) and the
// checker, the tests and the benchmarks link.
#pragma once

#include "music/AudioBackend.h"

#include <QString>
#include <cstdint>
#include <memory>

// One at a time per process: SDL's audio is set up for the whole process.
// The device is opened after the first open command, by a thread of the
// back end's own, and kept until the back end is destroyed; when the system
// takes it away, it is opened again.
std::unique_ptr<AudioBackend> makeSdlAudioBackend();

// Whether the back end would play the file at `path`, asked on SDL's silent
// output; when it would not, `why` says why where it can, and when it would,
// `lengthMs` is how long one play lasts.
bool musicWouldPlay(const QString& path, QString* why, std::int64_t* lengthMs = nullptr);
