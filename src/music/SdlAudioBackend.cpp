#include "music/SdlAudioBackend.h"

#include "core/Guards.h"
#include "music/MciCommand.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <string>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {

// The rate most sound servers and cards run at, so that nothing resamples
// the output again.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
// The music restarts on the first buffer after the one it ended in, so the
// silence at each restart is at most one buffer: 1024 frames, 21.3 ms. Half
// of that would double the audio thread's wake-ups, which cost more than
// the mixing itself.
constexpr int kChunkFrames = 1024;
constexpr int kMusicChannel = 0;

// Set on SDL's audio thread when the music or the channel has played to its
// end; SDL_mixer calls these with its lock held, so they only set the flag.
std::atomic<bool> finished{false};
void onMusicFinished() { finished.store(true, std::memory_order_release); }
void onChannelFinished(int) { finished.store(true, std::memory_order_release); }

void ignoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

#if defined(__linux__)
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA writes a dozen lines about its
// configuration to stderr while SDL looks for a device; a player would read
// them as the game failing. The library stays loaded for the whole run so
// that the handler outlives SDL's own loading and unloading of it.
void quietAlsa()
{
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaError);
}
#else
void quietAlsa() {}
#endif

class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override
    {
        close();
        if (device_ == Device::Open) {
            Mix_HookMusicFinished(nullptr);
            Mix_ChannelFinished(nullptr);
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool open(std::string_view path) override
    {
        close();
        const QString name = QString::fromLocal8Bit(path.data(), qsizetype(path.size()));
        if (!isRegularFile(name) || !deviceReady())
            return false;
        const QByteArray file = name.toUtf8();
        // Streamed where SDL_mixer can; the ADPCM kinds of WAV it can only
        // decode whole, into memory, and play on a channel.
        music_ = Mix_LoadMUS(file.constData());
        bool empty = false;
        if (music_) {
            const double seconds = Mix_MusicDuration(music_);
            empty = seconds >= 0 && seconds < 0.001;
        } else if ((chunk_ = Mix_LoadWAV(file.constData()))) {
            empty = chunk_->alen == 0;
        }
        // A file with no sound in it would be restarted on every buffer.
        if (empty || (!music_ && !chunk_)) {
            close();
            return false;
        }
        return true;
    }

    void close() override
    {
        halt();
        if (music_)
            Mix_FreeMusic(music_);
        if (chunk_)
            Mix_FreeChunk(chunk_);
        music_ = nullptr;
        chunk_ = nullptr;
        atEnd_ = false;
    }

    bool play(std::optional<std::uint32_t> fromMs) override
    {
        // SDL_mixer 2.6 does not seek within a WAV (it says it did and plays
        // from the start): the start is the one position there is.
        if ((!music_ && !chunk_) || fromMs.value_or(0) != 0)
            return false;
        if (!fromMs && (mode() == AudioMode::Playing || atEnd_))
            return true;  // already playing, or at the end with nothing left
        halt();
        // The halt above ran the finished hooks on this thread; only the end
        // of what starts now may set the flag from here on.
        finished.store(false, std::memory_order_release);
        playing_ = music_ ? Mix_PlayMusic(music_, 0) == 0
                          : Mix_PlayChannel(kMusicChannel, chunk_, 0) == kMusicChannel;
        atEnd_ = false;
        return playing_;
    }

    void seekToStart() override
    {
        halt();
        atEnd_ = false;
    }

    AudioMode mode() override
    {
        if (playing_ && finished.load(std::memory_order_acquire)) {
            playing_ = false;
            atEnd_ = true;
        }
        if (playing_)
            return AudioMode::Playing;
        return (music_ || chunk_) ? AudioMode::Stopped : AudioMode::NotReady;
    }

    bool setVolume(std::uint32_t perMille) override
    {
        volume_ = static_cast<int>(MIX_MAX_VOLUME * std::min(perMille, kFullVolume) / kFullVolume);
        applyVolume();
        return true;
    }

private:
    enum class Device { Untried, Open, Failed };

    // Opened once; a failure is remembered, because each try can cost a
    // tenth of a second on a machine without sound.
    bool deviceReady()
    {
        if (device_ == Device::Untried) {
            device_ = openDevice() ? Device::Open : Device::Failed;
            applyVolume();
        }
        return device_ == Device::Open;
    }

    static bool openDevice()
    {
        quietAlsa();
        SDL_LogSetOutputFunction(ignoreSdlLog, nullptr);
        // Otherwise SDL turns SIGINT and SIGTERM into events nobody reads,
        // and the game would no longer end on them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "もけろさん");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(1);
        Mix_HookMusicFinished(onMusicFinished);
        Mix_ChannelFinished(onChannelFinished);
        return true;
    }

    // SDL_mixer keeps both volumes for whatever plays next.
    void applyVolume()
    {
        if (device_ != Device::Open)
            return;
        Mix_VolumeMusic(volume_);
        Mix_Volume(kMusicChannel, volume_);
    }

    void halt()
    {
        if (device_ == Device::Open) {
            if (music_)
                Mix_HaltMusic();
            if (chunk_)
                Mix_HaltChannel(kMusicChannel);
        }
        playing_ = false;
    }

    Device device_ = Device::Untried;
    Mix_Music* music_ = nullptr;
    Mix_Chunk* chunk_ = nullptr;
    bool playing_ = false;
    bool atEnd_ = false;  // played through: a plain "play" has nothing left
    int volume_ = MIX_MAX_VOLUME;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend() { return std::make_unique<SdlAudioBackend>(); }
