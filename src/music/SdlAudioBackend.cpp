#include "music/SdlAudioBackend.h"

#include "core/FileNames.h"
#include "music/MciCommand.h"
#include "music/PulseSettings.h"
#include "music/WavStream.h"

#include <QFile>
#include <QString>
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {

constexpr int kChannels = 2;
// Used when the system does not say at what rate its output runs; at the
// output's own rate nothing resamples the music a second time.
constexpr int kDefaultRate = 48000;
// One buffer of the audio thread. A restart that comes too late for the
// buffer the music ended in is heard at the next one, so this bounds the
// silence at a restart when the game is busy.
constexpr int kBufferMs = 20;
// How long the audio thread waits, within one buffer, at the ends of plays
// for the poll's restarts, which come within a tick or two of the 1 ms poll
// unless the game or the machine is busy. Half a buffer at most in all: the
// buffer is due in real time, and music of a few milliseconds ends several
// times in one.
constexpr auto kRestartWait = std::chrono::milliseconds(kBufferMs / 2);
// PulseAudio otherwise gets one buffer's worth of stream latency, and it and
// the audio thread then wake about 250 times a second; with this (it grants
// about 120 ms), about 20.
constexpr const char* kPulseLatencyMs = "200";
constexpr int kPulseLeadInMs = 150;
// How often a device that plays is looked at, and how often a lost one is
// opened again.
constexpr auto kWatchEvery = std::chrono::milliseconds(500);
constexpr auto kRetryEvery = std::chrono::seconds(1);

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
    SdlAudioBackend()
    {
        // libpulse reads them when it starts; a player's own settings stay.
        if (!std::getenv("PULSE_LATENCY_MSEC"))
            qputenv("PULSE_LATENCY_MSEC", kPulseLatencyMs);
        quietPulse();
    }

    ~SdlAudioBackend() override
    {
        if (keeper_) {
            {
                std::lock_guard lock(keeperMutex_);
                quit_ = true;
            }
            keeperWake_.notify_all();
            SDL_WaitThread(keeper_, nullptr);
        }
        if (device_)
            SDL_CloseAudioDevice(device_);
        if (sdlUp_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string_view path) override
    {
        close();
        const QString name = QString::fromLocal8Bit(path.data(), qsizetype(path.size()));
        if (!filenames::isRegularFile(name))
            return false;
        if (deviceNow() == Device::Failed) {
            SDL_SetError("no audio device");
            return false;
        }
        auto file = std::make_unique<QFile>(name);
        if (!file->open(QIODevice::ReadOnly))
            return false;
        AudioFormat out;
        {
            std::lock_guard lock(feed_);
            out = format_;
        }
        QString why;
        auto stream = WavStream::open(std::move(file), out, &why);
        if (!stream) {
            SDL_SetError("%s", why.toUtf8().constData());
            return false;
        }
        {
            std::lock_guard lock(feed_);
            // The keeper may have learnt the output's format meanwhile.
            if (stream->output() != format_)
                stream->setOutput(format_);
            stream_ = std::move(stream);
            feeding_ = false;
        }
        startDevice();
        return true;
    }

    void close() override
    {
        std::unique_ptr<WavStream> old;
        {
            std::lock_guard lock(feed_);
            feeding_ = false;
            old = std::move(stream_);
        }
        restarted_.notify_all();
        playing_ = false;
        atEnd_ = false;
    }

    bool play(std::optional<std::uint32_t> fromMs) override
    {
        // The start is the one position the game plays from.
        if (!hasStream() || fromMs.value_or(0) != 0 || deviceNow() == Device::Failed)
            return false;
        if (!fromMs && (mode() == AudioMode::Playing || atEnd_))
            return true;  // already playing, or at the end with nothing left
        {
            std::lock_guard lock(feed_);
            if (fromMs)
                stream_->rewind();
            ++generation_;
            feeding_ = true;
        }
        restarted_.notify_all();
        playing_ = true;
        atEnd_ = false;
        return true;
    }

    void seekToStart() override
    {
        if (hasStream()) {
            std::lock_guard lock(feed_);
            feeding_ = false;
            stream_->rewind();
        }
        playing_ = false;
        atEnd_ = false;
    }

    AudioMode mode() override
    {
        if (deviceNow() == Device::Failed)
            return AudioMode::NotReady;
        if (playing_ && ended_.load(std::memory_order_acquire) == generation_) {
            playing_ = false;
            atEnd_ = true;
        }
        if (playing_)
            return AudioMode::Playing;
        return hasStream() ? AudioMode::Stopped : AudioMode::NotReady;
    }

    // As the audio thread has read it: the mode turns to stopped when the
    // position reaches the length. A play waiting for its device stands at 0.
    std::optional<std::uint32_t> positionMs() override
    {
        std::lock_guard lock(feed_);
        if (!stream_)
            return std::nullopt;
        return std::uint32_t(std::min<std::int64_t>(stream_->playedMs(), UINT32_MAX));
    }
    std::optional<std::uint32_t> lengthMs() override
    {
        std::lock_guard lock(feed_);
        if (!stream_)
            return std::nullopt;
        return std::uint32_t(std::min<std::int64_t>(stream_->lengthMs(), UINT32_MAX));
    }

    // Applied by the audio thread to every buffer from the next one on; the
    // music plays on at its pace whatever the level.
    bool setVolume(std::uint32_t perMille) override
    {
        volume_.store(int(std::min(perMille, kFullVolume)), std::memory_order_relaxed);
        return true;
    }

private:
    enum class Device { Untried, Opening, Open, Failed };

    Device deviceNow() const { return deviceState_.load(std::memory_order_acquire); }

    // Written only by this thread (under the lock), so read here without it.
    bool hasStream() const { return stream_ != nullptr; }

    // SDL and the device are set up by the keeper thread, begun at the first
    // open command: with PulseAudio that takes 5 to 10 ms and on a machine
    // without sound a tenth of a second, which the game's thread does not
    // wait for (the window's first frame comes meanwhile); what plays before
    // the device is there is heard from its start once it is. A device that
    // cannot be opened at all is not tried again; one lost later (the sound
    // server restarted) is opened again.
    void startDevice()
    {
        if (deviceNow() != Device::Untried)
            return;
        deviceState_.store(Device::Opening, std::memory_order_release);
        // An SDL thread, so that SDL frees what it keeps for the thread (its
        // error text) when the thread ends.
        keeper_ = SDL_CreateThread(&SdlAudioBackend::keeper, "MokeroKeeper", this);
        if (!keeper_)
            deviceState_.store(Device::Failed, std::memory_order_release);
    }

    bool openFirst()
    {
        quietAlsa();
        SDL_LogSetOutputFunction(ignoreSdlLog, nullptr);
        // Otherwise SDL turns SIGINT and SIGTERM into events nobody reads,
        // and the game would no longer end on them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "もけろさん");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        sdlUp_ = true;
        AudioFormat out{kDefaultRate, kChannels};
        SDL_AudioSpec system{};
        char* name = nullptr;
        if (SDL_GetDefaultAudioInfo(&name, &system, 0) == 0 && system.freq >= 8000 && system.freq <= 192000)
            out.rate = system.freq;
        SDL_free(name);
        {
            std::lock_guard lock(feed_);
            format_ = out;
            if (stream_ && stream_->output() != out)
                stream_->setOutput(out);
        }
        device_ = openDevice();
        if (!device_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlUp_ = false;
            return false;
        }
        return true;
    }

    SDL_AudioDeviceID openDevice()
    {
        SDL_AudioSpec want{};
        want.freq = format_.rate;
        want.format = AUDIO_S16SYS;
        want.channels = Uint8(format_.channels);
        want.samples = Uint16(format_.rate * kBufferMs / 1000);
        want.callback = &SdlAudioBackend::feed;
        want.userdata = this;
        SDL_AudioSpec got{};
        // PulseAudio mixes a new stream in by rewinding what its sink has
        // rendered ahead, up to the sink's latency (about 100 ms here); its
        // monitor, what recordings and streaming programs hear, has already
        // passed that part on, so the music's first 100 ms or so were lost
        // there and it began with a step. Silence is lost instead. Read by
        // the audio thread only once the device is unpaused.
        const char* driver = SDL_GetCurrentAudioDriver();
        leadIn_ = driver && std::strcmp(driver, "pulseaudio") == 0 ? format_.rate * kPulseLeadInMs / 1000 : 0;
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (id)
            SDL_PauseAudioDevice(id, 0);
        return id;
    }

    // The keeper thread: watches the device, and when the system has taken
    // it away, closes it and opens a new one, at most once a second, while
    // the game's thread goes on without waiting. The music goes on from
    // where it was.
    static int SDLCALL keeper(void* self)
    {
        static_cast<SdlAudioBackend*>(self)->keep();
        return 0;
    }
    void keep()
    {
        if (!openFirst()) {
            deviceState_.store(Device::Failed, std::memory_order_release);
            return;
        }
        deviceState_.store(Device::Open, std::memory_order_release);
        std::unique_lock lock(keeperMutex_);
        while (!quit_) {
            keeperWake_.wait_for(lock, device_ ? kWatchEvery : kRetryEvery, [this] { return quit_; });
            if (quit_)
                break;
            lock.unlock();
            if (device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
                SDL_CloseAudioDevice(device_);
                device_ = 0;
            } else if (!device_) {
                device_ = openDevice();
            }
            lock.lock();
        }
    }

    // SDL's audio thread asks for the next buffer.
    static void SDLCALL feed(void* self, Uint8* out, int bytes)
    {
        static_cast<SdlAudioBackend*>(self)->feed(reinterpret_cast<std::int16_t*>(out), bytes);
    }
    void feed(std::int16_t* out, int bytes)
    {
        std::memset(out, 0, std::size_t(bytes));
        const int frames = bytes / (2 * format_.channels);
        int done = 0;
        // A new stream begins with silence where it has to (see openDevice).
        if (leadIn_ > 0) {
            leadIn_ -= frames;
            return;
        }
        const auto waitUntil = std::chrono::steady_clock::now() + kRestartWait;
        std::unique_lock lock(feed_);
        while (feeding_ && stream_ && done < frames) {
            done += stream_->read(out + done * format_.channels, frames - done);
            if (!stream_->atEnd())
                break;  // the buffer is full
            feeding_ = false;
            ended_.store(generation_, std::memory_order_release);
            if (done == frames)
                break;
            // The poll, a tick or two away, will start the music again: wait
            // for it a little, so that the next play follows in this buffer
            // rather than after it (the server holds far more than this).
            const std::uint32_t ended = generation_;
            restarted_.wait_until(lock, waitUntil, [&] { return feeding_ || generation_ != ended || !stream_; });
        }
        applyVolume(out, frames);
    }

    // A change of volume (the mute) glides over a few milliseconds, as the
    // edges of a play do, instead of cutting the music off in mid-wave.
    void applyVolume(std::int16_t* out, int frames)
    {
        const float target = float(volume_.load(std::memory_order_relaxed)) / float(kFullVolume);
        if (gain_ == target && target == 1.0f)
            return;
        const float step = 1.0f / float(std::max(1, format_.rate * WavStream::kRampMs / 1000));
        for (int k = 0; k < frames; ++k) {
            if (gain_ < target)
                gain_ = std::min(target, gain_ + step);
            else if (gain_ > target)
                gain_ = std::max(target, gain_ - step);
            for (int c = 0; c < format_.channels; ++c) {
                std::int16_t& v = out[k * format_.channels + c];
                v = std::int16_t(std::lrint(float(v) * gain_));
            }
        }
    }

    std::atomic<Device> deviceState_{Device::Untried};
    // The keeper's; read by the destructor once it has ended.
    SDL_AudioDeviceID device_ = 0;
    bool sdlUp_ = false;

    // Between the commands, the keeper and the audio thread.
    std::mutex feed_;
    AudioFormat format_{kDefaultRate, kChannels};  // set by the keeper before the device opens
    std::unique_ptr<WavStream> stream_;
    bool feeding_ = false;           // the audio thread plays stream_
    std::uint32_t generation_ = 0;   // counts the plays begun
    std::atomic<std::uint32_t> ended_{0};  // the play that has reached its end
    std::condition_variable restarted_;    // a play has begun, or the file is gone
    std::atomic<int> volume_{int(kFullVolume)};  // per mille
    float gain_ = 1.0f;
    int leadIn_ = 0;  // frames of silence the device is yet to begin with  // the audio thread's: where the glide to volume_ stands

    // The game's thread alone.
    bool playing_ = false;
    bool atEnd_ = false;  // played through: a plain "play" has nothing left

    SDL_Thread* keeper_ = nullptr;
    std::mutex keeperMutex_;
    std::condition_variable keeperWake_;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudioBackend() { return std::make_unique<SdlAudioBackend>(); }

bool musicWouldPlay(const QString& path, QString* why, std::int64_t* lengthMs)
{
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_ClearError();
    const auto backend = makeSdlAudioBackend();
    if (backend->open(QFile::encodeName(path).toStdString())) {
        if (lengthMs)
            *lengthMs = backend->lengthMs().value_or(0);
        backend->close();
        return true;
    }
    if (why)
        *why = QString::fromUtf8(SDL_GetError());
    return false;
}
