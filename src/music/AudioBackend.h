// What the command layer needs from whatever actually makes the sound: one
// file at a time, opened, played, put back to its start, and asked what it
// is doing. Positions are milliseconds from the file's start.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class AudioMode { NotReady, Stopped, Playing, Paused };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // `path` is 8-bit text in the system's code page. False when the file
    // cannot be played; then nothing is open. Opened, it stands at its start.
    virtual bool open(std::string_view path) = 0;
    virtual void close() = 0;
    // Starts playing from `fromMs`, or from where it stands; returns at once.
    // Playing a file that already plays, with no position, leaves it be.
    // False for a position the back end cannot play from.
    virtual bool play(std::optional<std::uint32_t> fromMs) = 0;
    // Stops and stands at the start.
    virtual void seekToStart() = 0;
    // Asked on every tick of the music poll: must be cheap.
    virtual AudioMode mode() = 0;
    // Where the play stands and how long the file is, in milliseconds, as
    // the output takes them: the mode turns to stopped about when the one
    // reaches the other. Nullopt where the back end cannot tell; both are
    // asked only now and then, never on every tick.
    virtual std::optional<std::uint32_t> positionMs() { return std::nullopt; }
    virtual std::optional<std::uint32_t> lengthMs() { return std::nullopt; }
    // Loudness from 0 (silent) to 1000 (as recorded), kept for whatever is
    // opened or played later; the file plays on at its pace either way.
    // False where the back end cannot change it.
    virtual bool setVolume(std::uint32_t perMille)
    {
        (void)perMille;
        return false;
    }
};
