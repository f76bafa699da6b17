#include "music/WavStream.h"

#include <QtEndian>
#include <SDL.h>
#include <sndfile.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// What the converter and the ramps are built for; anything else is refused
// at the open rather than played wrongly.
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
// Read from the file in pieces of this many frames: 96 KB at most.
constexpr int kReadFrames = 2048;

// libsndfile reads the file through the Qt device, so that paths in any
// encoding open on every platform and tests can hand it bytes in memory.
QIODevice* dev(void* user) { return static_cast<QIODevice*>(user); }
sf_count_t ioLength(void* user) { return dev(user)->size(); }
sf_count_t ioSeek(sf_count_t offset, int whence, void* user)
{
    QIODevice* d = dev(user);
    const qint64 base = whence == SEEK_CUR ? d->pos() : whence == SEEK_END ? d->size() : 0;
    const qint64 to = base + offset;
    return to >= 0 && d->seek(to) ? to : -1;
}
sf_count_t ioRead(void* ptr, sf_count_t count, void* user)
{
    const qint64 n = dev(user)->read(static_cast<char*>(ptr), count);
    return n < 0 ? 0 : n;
}
sf_count_t ioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t ioTell(void* user) { return dev(user)->pos(); }

}  // namespace

struct WavStream::Impl {
    std::unique_ptr<QIODevice> file;
    SNDFILE* sf = nullptr;
    SF_INFO info{};
    SDL_AudioStream* convert = nullptr;
    sf_count_t factFrames = 0;  // the fact chunk's count of frames, if any
    sf_count_t readInPlay = 0;  // frames read since the file's start
    std::vector<float> decoded;      // one piece as libsndfile gives it
    std::vector<std::int16_t> buffer;  // the same for the converter

    ~Impl()
    {
        if (convert)
            SDL_FreeAudioStream(convert);
        if (sf)
            sf_close(sf);
    }

    // Opens the file from its start; false when libsndfile cannot read it.
    bool openFile()
    {
        if (sf)
            sf_close(sf);
        info = {};
        SF_VIRTUAL_IO io{ioLength, ioSeek, ioRead, ioWrite, ioTell};
        sf = file->seek(0) ? sf_open_virtual(&io, SFM_READ, &info, file.get()) : nullptr;
        if (!sf)
            return false;
        readInPlay = 0;
        // A codec of blocks (ADPCM, GSM 6.10) fills its last block up; the
        // fact chunk says where the sound ends, and libsndfile would play
        // the filling too: up to 40 ms of noise or a held level at each
        // end of a play.
        const int codec = info.format & SF_FORMAT_SUBMASK;
        const bool blocks = codec != SF_FORMAT_PCM_U8 && codec != SF_FORMAT_PCM_S8 && codec != SF_FORMAT_PCM_16
                            && codec != SF_FORMAT_PCM_24 && codec != SF_FORMAT_PCM_32 && codec != SF_FORMAT_FLOAT
                            && codec != SF_FORMAT_DOUBLE && codec != SF_FORMAT_ALAW && codec != SF_FORMAT_ULAW;
        if (blocks && factFrames > 0 && factFrames < info.frames)
            info.frames = factFrames;
        return true;
    }

    // The frame count of the file's fact chunk, looked for among the chunks
    // before the sound data; 0 where there is none.
    static sf_count_t factChunk(QIODevice& file)
    {
        const QByteArray head = file.peek(1 << 16);
        const bool big = head.startsWith("RIFX");
        auto u32 = [&](qsizetype at) {
            const auto* p = reinterpret_cast<const uchar*>(head.constData() + at);
            return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        };
        for (qsizetype at = 12; at + 8 <= head.size();) {
            const QByteArray id = head.mid(at, 4);
            const quint32 size = u32(at + 4);
            if (id == "fact" && size >= 4 && at + 12 <= head.size())
                return u32(at + 8);
            if (id == "data")
                break;
            at += 8 + qsizetype(size) + (size & 1);
        }
        return 0;
    }

    // The next piece of the file, as 16-bit samples in `buffer`. Read as
    // float, where every codec is full scale at 1.0: libsndfile reads a float
    // file as integers either by truncation (all but silence) or scaled to
    // the file's own peak (louder than it is). 16-bit samples come back
    // exactly; a float file's samples beyond full scale are clipped, and one
    // that is no number at all (NaN) is silence.
    sf_count_t readPiece(int frames)
    {
        const sf_count_t want = std::min<sf_count_t>(frames, info.frames - readInPlay);
        const sf_count_t got = sf && want > 0 ? sf_readf_float(sf, decoded.data(), want) : 0;
        readInPlay += std::max<sf_count_t>(got, 0);
        for (sf_count_t k = 0; k < got * info.channels; ++k) {
            const float x = decoded[std::size_t(k)];
            buffer[std::size_t(k)] = std::isnan(x) ? 0 : std::int16_t(std::lrint(std::clamp(x * 32768.0f, -32768.0f, 32767.0f)));
        }
        return got;
    }
};

namespace {

// A RIFF (or big-endian RIFX) file of the WAVE form. Anything else never
// reaches libsndfile, which would otherwise try each of its other parsers
// (FLAC, Ogg, …) on a data folder's file.
bool isRiffWave(QIODevice& file)
{
    const QByteArray head = file.peek(12);
    return head.size() == 12 && (head.startsWith("RIFF") || head.startsWith("RIFX")) && head.mid(8, 4) == "WAVE";
}

}  // namespace

std::unique_ptr<WavStream> WavStream::open(std::unique_ptr<QIODevice> file, AudioFormat out, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (!file || !file->isOpen() || file->isSequential())
        return refuse(QStringLiteral("cannot be read"));
    if (!isRiffWave(*file))
        return refuse(QStringLiteral("not a WAV file"));
    auto d = std::make_unique<Impl>();
    d->factFrames = Impl::factChunk(*file);
    d->file = std::move(file);
    if (!d->openFile())
        return refuse(QString::fromUtf8(sf_strerror(nullptr)));
    const SF_INFO& i = d->info;
    // libsndfile knows many kinds of file by their contents; the music is a
    // WAV file, as its name says, and nothing else is played.
    const int type = i.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX)
        return refuse(QStringLiteral("not a WAV file"));
    if (i.channels < 1 || i.channels > kMaxChannels)
        return refuse(QStringLiteral("%1 channels (at most %2)").arg(i.channels).arg(kMaxChannels));
    if (i.samplerate < kMinRate || i.samplerate > kMaxRate)
        return refuse(QStringLiteral("a rate of %1 Hz (%2 to %3)").arg(i.samplerate).arg(kMinRate).arg(kMaxRate));
    // A file with no sound in it, or less than a millisecond of it, would
    // be restarted on every buffer.
    if (i.frames <= 0 || i.frames * 1000 < i.samplerate)
        return refuse(QStringLiteral("less than a millisecond of sound"));
    d->convert = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(i.channels), i.samplerate, AUDIO_S16SYS,
                                    Uint8(out.channels), out.rate);
    if (!d->convert)
        return refuse(QString::fromUtf8(SDL_GetError()));
    d->decoded.resize(std::size_t(kReadFrames) * std::size_t(i.channels));
    d->buffer.resize(d->decoded.size());
    return std::unique_ptr<WavStream>(new WavStream(std::move(d), out));
}

WavStream::WavStream(std::unique_ptr<Impl> impl, AudioFormat out) : d_(std::move(impl)), out_(out)
{
    makeRamp();
}

std::int64_t WavStream::lengthMs() const
{
    return d_->info.frames * 1000 / d_->info.samplerate;
}

void WavStream::makeRamp()
{
    // A raised cosine: no corner where the ramp meets the music.
    const std::int64_t play = d_->info.frames * out_.rate / d_->info.samplerate;
    const int n = int(std::max<std::int64_t>(1, std::min<std::int64_t>(out_.rate * kRampMs / 1000, play / kRampShareOfPlay)));
    ramp_.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const double s = std::sin(M_PI / 2 * (k + 0.5) / n);
        ramp_[std::size_t(k)] = float(s * s);
    }
}

bool WavStream::setOutput(AudioFormat out)
{
    SDL_AudioStream* convert = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(d_->info.channels), d_->info.samplerate,
                                                  AUDIO_S16SYS, Uint8(out.channels), out.rate);
    if (!convert) {
        ended_ = true;
        return false;
    }
    SDL_FreeAudioStream(d_->convert);
    d_->convert = convert;
    out_ = out;
    makeRamp();
    return rewind();
}

WavStream::~WavStream() = default;

bool WavStream::rewind()
{
    SDL_AudioStreamClear(d_->convert);
    played_ = 0;
    fileFrames_ = 0;
    flushed_ = false;
    ended_ = false;
    if (d_->sf && sf_seek(d_->sf, 0, SEEK_SET) == 0) {
        d_->readInPlay = 0;
        return true;
    }
    if (reopen())
        return true;
    ended_ = true;
    return false;
}

bool WavStream::reopen()
{
    const SF_INFO was = d_->info;
    // The same file as before, or nothing: the converter is built for it.
    if (d_->openFile() && d_->info.channels == was.channels && d_->info.samplerate == was.samplerate)
        return true;
    if (d_->sf)
        sf_close(d_->sf);
    d_->sf = nullptr;
    d_->info = was;
    return false;
}

// Feeds the converter until it holds `outFrames` frames or the file's end.
void WavStream::fill(int outFrames)
{
    const int frameBytes = 2 * out_.channels;
    const int fileFrameBytes = 2 * d_->info.channels;
    while (!flushed_ && SDL_AudioStreamAvailable(d_->convert) < outFrames * frameBytes) {
        const sf_count_t got = d_->readPiece(kReadFrames);
        if (got > 0) {
            if (SDL_AudioStreamPut(d_->convert, d_->buffer.data(), int(got) * fileFrameBytes) != 0) {
                finish();  // out of memory: what is in the converter is the rest
                break;
            }
            fileFrames_ += got;
        }
        if (got < kReadFrames)
            finish();
    }
}

void WavStream::finish()
{
    const int rate = d_->info.samplerate;
    if (rate != out_.rate) {
        // SDL 2.26 keeps back the resampler's last input frames unless
        // something follows them (its flush only pushes out a part-filled
        // piece): silence is put after them, and cut off again below.
        // The resampler looks 512 input frames ahead, more when it
        // downsamples.
        int pad = 2 * 512 * std::max(1, (rate + out_.rate - 1) / out_.rate) + 64;
        std::fill(d_->buffer.begin(), d_->buffer.end(), std::int16_t(0));
        while (pad > 0) {
            const int n = std::min(pad, kReadFrames);
            if (SDL_AudioStreamPut(d_->convert, d_->buffer.data(), n * 2 * d_->info.channels) != 0)
                break;
            pad -= n;
        }
    }
    SDL_AudioStreamFlush(d_->convert);
    flushed_ = true;
    // Every frame of the file, at the output's rate, and not one more.
    totalFrames_ = (fileFrames_ * out_.rate + rate - 1) / rate;
}

int WavStream::read(std::int16_t* out, int frames)
{
    const int frameBytes = 2 * out_.channels;
    const int ramp = rampFrames();
    int done = 0;
    while (done < frames && !ended_) {
        // One ramp's length more than is asked for, so that the end is seen
        // coming before its last frames are given out.
        fill(frames - done + ramp);
        std::int64_t available = SDL_AudioStreamAvailable(d_->convert) / frameBytes;
        if (flushed_)
            available = std::min(available, totalFrames_ - played_);
        const int want = int(std::min<std::int64_t>(frames - done, available));
        const int got =
            want > 0 ? SDL_AudioStreamGet(d_->convert, out + done * out_.channels, want * frameBytes) / frameBytes : 0;
        if (got <= 0) {
            ended_ = true;  // the end, or a converter that gives nothing more
            break;
        }
        // Frames that follow this piece: exact once the end is in the
        // converter, and at least a ramp's length until then.
        const std::int64_t leftAfter = flushed_ ? available - got : ramp;
        applyRamps(out + done * out_.channels, got, leftAfter);
        played_ += got;
        done += got;
        if (leftAfter == 0)
            ended_ = true;
    }
    return done;
}

void WavStream::applyRamps(std::int16_t* out, int frames, std::int64_t leftAfter)
{
    const std::int64_t ramp = rampFrames();
    if (played_ >= ramp && leftAfter >= ramp)
        return;
    for (int k = 0; k < frames; ++k) {
        const std::int64_t fromStart = played_ + k;
        const std::int64_t toEnd = leftAfter + (frames - 1 - k);
        if (fromStart >= ramp && toEnd >= ramp)
            continue;
        float g = 1;
        if (fromStart < ramp)
            g = ramp_[std::size_t(fromStart)];
        if (toEnd < ramp)
            g = std::min(g, ramp_[std::size_t(toEnd)]);
        std::int16_t* f = out + std::size_t(k) * std::size_t(out_.channels);
        for (int c = 0; c < out_.channels; ++c)
            f[c] = std::int16_t(std::lrint(f[c] * g));
    }
}
