// The game's way to its sound output. SDL, libsndfile and the thirty-odd
// libraries they bring would cost the start about 4 ms to load before main():
// so the game is not linked to them. They live in a module beside the
// executable (libmokero-audio), loaded at the music's first command, which
// the window sends once its first frame is on screen. A module that is
// missing, cut short or cannot be loaded (a library it needs is not installed) leaves
// the game silent, with no message.
#pragma once

#include "music/AudioBackend.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>

// The back end of the module in `folder`, or null when it cannot be loaded.
// The module stays loaded until the program ends.
std::unique_ptr<AudioBackend> loadAudioModule(const QString& folder);

// Stands for a back end that is made at its first command; when none can be
// made, every command fails and the status is "not ready".
class LazyAudioBackend final : public AudioBackend {
public:
    using Make = std::function<std::unique_ptr<AudioBackend>()>;
    explicit LazyAudioBackend(Make make) : make_(std::move(make)) {}

    bool open(std::string_view path) override { return real() && real_->open(path); }
    void close() override
    {
        if (real())
            real_->close();
    }
    bool play(std::optional<std::uint32_t> fromMs) override { return real() && real_->play(fromMs); }
    void seekToStart() override
    {
        if (real())
            real_->seekToStart();
    }
    AudioMode mode() override { return real() ? real_->mode() : AudioMode::NotReady; }
    std::optional<std::uint32_t> positionMs() override { return real() ? real_->positionMs() : std::nullopt; }
    std::optional<std::uint32_t> lengthMs() override { return real() ? real_->lengthMs() : std::nullopt; }
    bool setVolume(std::uint32_t perMille) override { return real() && real_->setVolume(perMille); }

private:
    AudioBackend* real()
    {
        if (make_)
            real_ = std::exchange(make_, nullptr)();
        return real_.get();
    }
    Make make_;
    std::unique_ptr<AudioBackend> real_;
};
