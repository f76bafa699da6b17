#include "music/AudioLoader.h"

#include "core/Guards.h"

#include <QLibrary>
#include <vector>

std::unique_ptr<AudioBackend> loadAudioModule(const QString& folder)
{
#if defined(Q_OS_WIN)
    const QString file = folder + QStringLiteral("/libmokero-audio.dll");
#else
    const QString file = folder + QStringLiteral("/libmokero-audio.so");
#endif
    auto library = std::make_unique<QLibrary>(file);
    using Make = AudioBackend* (*)();
    const auto make = library->load() ? reinterpret_cast<Make>(library->resolve("mokeroMakeAudioBackend")) : nullptr;
    if (!make)
        return nullptr;
    // Kept, and never unloaded: SDL's threads run in it until the end.
    static auto* const kept = new std::vector<std::unique_ptr<QLibrary>>;
    kept->push_back(std::move(library));
    return std::unique_ptr<AudioBackend>(make());
}

void DeferredAudioBackend::start()
{
    if (started_)
        return;
    started_ = true;
    real_ = make_ ? make_() : nullptr;
    if (!real_)
        return;
    if (volume_)
        real_->setVolume(*volume_);
    if (path_ && real_->open(*path_) && playing_)
        real_->play(std::nullopt);
}

bool DeferredAudioBackend::open(std::string_view path)
{
    if (started_)
        return real_ && real_->open(path);
    close();
    // What the real back end checks first; the rest, once it is there.
    if (!isRegularFile(QString::fromLocal8Bit(path.data(), qsizetype(path.size()))))
        return false;
    path_ = std::string(path);
    return true;
}

void DeferredAudioBackend::close()
{
    if (started_) {
        if (real_)
            real_->close();
        return;
    }
    path_.reset();
    playing_ = false;
}

bool DeferredAudioBackend::play(std::optional<std::uint32_t> fromMs)
{
    if (started_)
        return real_ && real_->play(fromMs);
    if (!path_ || fromMs.value_or(0) != 0)
        return false;
    playing_ = true;
    return true;
}

void DeferredAudioBackend::seekToStart()
{
    if (started_) {
        if (real_)
            real_->seekToStart();
        return;
    }
    playing_ = false;
}

AudioMode DeferredAudioBackend::mode()
{
    if (started_)
        return real_ ? real_->mode() : AudioMode::NotReady;
    if (!path_)
        return AudioMode::NotReady;
    return playing_ ? AudioMode::Playing : AudioMode::Stopped;
}

bool DeferredAudioBackend::setVolume(std::uint32_t perMille)
{
    if (started_)
        return real_ && real_->setVolume(perMille);
    volume_ = perMille;
    return true;
}
