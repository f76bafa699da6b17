// The game's way to its sound output. SDL, libsndfile and the thirty-odd
// libraries they bring would cost the start about 4 ms to load before main()
// and the sound server's connection more: so the game is not linked to them.
// They live in a module beside the executable (libmokero-audio), which the
// game loads once its first frame is on screen; until then the commands the
// game sends are kept, and handed over as the module's back end takes them.
// A module that is missing or cannot be loaded (a library it needs is not
// installed) leaves the game silent, with no message.
#pragma once

#include "music/AudioBackend.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The back end of the module in `folder`, or null when it cannot be loaded.
// The module stays loaded until the program ends.
std::unique_ptr<AudioBackend> loadAudioModule(const QString& folder);

// Stands for a back end that is made later, at start(): before that it does
// what the real one will be asked, from the file's start, once it is there.
class DeferredAudioBackend final : public AudioBackend {
public:
    using Make = std::function<std::unique_ptr<AudioBackend>()>;
    explicit DeferredAudioBackend(Make make) : make_(std::move(make)) {}

    // Makes the real back end (null: none, the music is silent) and hands it
    // the file, the volume and a play asked for so far. Once only.
    void start();
    bool started() const { return started_; }

    bool open(std::string_view path) override;
    void close() override;
    bool play(std::optional<std::uint32_t> fromMs) override;
    void seekToStart() override;
    AudioMode mode() override;
    bool setVolume(std::uint32_t perMille) override;

private:
    Make make_;
    bool started_ = false;
    std::unique_ptr<AudioBackend> real_;
    // Until started: what the real back end is to be given.
    std::optional<std::string> path_;
    bool playing_ = false;
    std::optional<std::uint32_t> volume_;
};
