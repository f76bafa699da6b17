// Bytes as the music file: through the decoder the audio thread reads, and
// through the real back end on SDL's silent `dummy` output, opened, played
// and closed while SDL's audio thread reads it.
//
// Input: one byte choosing the size of the pieces the play is read in
// (1 to 2041 frames), then the file. The decoder must hand out no more than
// asked, fewer only at the end, fade both edges to silence, and play the
// same again after a rewind; and a play must be as long as the file and, in
// a codec of single samples, as loud as libsndfile alone decodes it.
#include "FuzzSupport.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"
#include "music/WavStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <sndfile.h>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr AudioFormat kOut{48000, 2};
// Enough to reach the end of every small input, bounded for long claims.
constexpr long kMostFrames = 48000L * 30;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Mci> mci;

    Fixture()
    {
        fuzzApplication();
        qputenv("SDL_AUDIODRIVER", "dummy");
        path = dir.filePath(QStringLiteral("bgm.wav"));
        // One back end for the run: the device stays open across the files,
        // as in the game.
        mci = std::make_unique<Mci>(makeSdlAudioBackend());
    }
};

Fixture& fixture()
{
    static Fixture* const f = new Fixture;
    return *f;
}

std::unique_ptr<WavStream> openBytes(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return WavStream::open(std::move(buffer), kOut);
}

// The file as libsndfile alone decodes it, on its own: how many frames, and
// their level (root mean square, full scale 1, clipped there, a float file's
// NaN as silence).
struct Reference {
    SF_INFO info{};
    sf_count_t frames = 0;
    double rms = 0;
    std::vector<double> energy;  // each frame's, its channels summed

    // The level without `edge` frames at either end, where a play fades.
    double rmsWithin(sf_count_t edge) const
    {
        if (frames <= 2 * edge)
            return 0;
        double sum = 0;
        for (sf_count_t k = edge; k < frames - edge; ++k)
            sum += energy[std::size_t(k)];
        return std::sqrt(sum / double((frames - 2 * edge) * info.channels));
    }
};

struct Memory {
    const QByteArray& bytes;
    sf_count_t at = 0;
};

Reference reference(const QByteArray& file)
{
    Memory m{file};
    SF_VIRTUAL_IO io{
        [](void* u) -> sf_count_t { return static_cast<Memory*>(u)->bytes.size(); },
        [](sf_count_t off, int whence, void* u) -> sf_count_t {
            auto* m = static_cast<Memory*>(u);
            const sf_count_t to = (whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0) + off;
            if (to < 0 || to > m->bytes.size())
                return -1;
            return m->at = to;
        },
        [](void* p, sf_count_t n, void* u) -> sf_count_t {
            auto* m = static_cast<Memory*>(u);
            n = std::min<sf_count_t>(n, m->bytes.size() - m->at);
            std::memcpy(p, m->bytes.constData() + m->at, std::size_t(n));
            m->at += n;
            return n;
        },
        [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
        [](void* u) -> sf_count_t { return static_cast<Memory*>(u)->at; }};
    Reference r;
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &r.info, &m);
    if (!sf)
        return r;
    std::vector<double> buf(std::size_t(1024) * std::size_t(std::max(1, r.info.channels)));
    double sum = 0;
    for (sf_count_t got; r.frames < kMostFrames && (got = sf_readf_double(sf, buf.data(), 1024)) > 0;) {
        for (sf_count_t f = 0; f < got; ++f) {
            double e = 0;
            for (int c = 0; c < r.info.channels; ++c) {
                const double x = buf[std::size_t(f * r.info.channels + c)];
                const double v = std::isnan(x) ? 0.0 : std::clamp(x, -1.0, 1.0);  // as the game plays them
                e += v * v;
            }
            r.energy.push_back(e);
            sum += e;
        }
        r.frames += got;
    }
    sf_close(sf);
    if (r.frames > 0)
        r.rms = std::sqrt(sum / double(r.frames * r.info.channels));
    return r;
}

// A codec whose samples stand alone: no block filled up at the end, and
// what libsndfile decodes is what the file holds.
bool singleSamples(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8: case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_16: case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE: case SF_FORMAT_ALAW: case SF_FORMAT_ULAW:
        return true;
    default:
        return false;
    }
}

void checkStream(const QByteArray& file, int piece)
{
    auto s = openBytes(file);
    if (!s)
        return;
    std::vector<std::int16_t> first, buf(std::size_t(piece) * kOut.channels);
    long total = 0;
    double sum = 0;
    // The outermost frame of a ramp keeps this much of the music.
    const double edge = std::pow(std::sin(M_PI / 2 * 0.5 / s->rampFrames()), 2);
    const int edgeMost = int(std::ceil(edge * 32768)) + 1;
    while (!s->atEnd() && total < kMostFrames) {
        const int n = s->read(buf.data(), piece);
        FUZZ_CHECK(n >= 0 && n <= piece);
        FUZZ_CHECK(n == piece || s->atEnd());
        if (total == 0 && n > 0) {
            first.assign(buf.begin(), buf.begin() + n * kOut.channels);
            // The play fades in from silence.
            FUZZ_CHECK(std::abs(buf[0]) <= edgeMost && std::abs(buf[1]) <= edgeMost);
        }
        if (n > 0 && s->atEnd()) {
            // ...and out to it, on its last frame.
            FUZZ_CHECK(std::abs(buf[std::size_t(n - 1) * 2]) <= edgeMost
                       && std::abs(buf[std::size_t(n - 1) * 2 + 1]) <= edgeMost);
        }
        for (int k = 0; k < n * kOut.channels; ++k)
            sum += double(buf[std::size_t(k)]) * buf[std::size_t(k)];
        total += n;
    }
    const Reference ref = reference(file);
    if (s->atEnd() && ref.frames > 0 && ref.frames < kMostFrames / 2) {
        // As long as the file, at the output's rate; a codec of blocks may
        // end before its filling.
        const long want = long((ref.frames * kOut.rate + ref.info.samplerate - 1) / ref.info.samplerate);
        FUZZ_CHECK(total <= want);
        if (singleSamples(ref.info.format)) {
            FUZZ_CHECK(total == want);
            // As loud: the ramps take an eighth of a play at most, and the
            // converter keeps all but the highest frequencies of a file at
            // the output's rate or below (above it, noise loses its top).
            const double rms = std::sqrt(sum / double(std::max(1L, total) * kOut.channels)) / 32768;
            const double slack = 4.0 / 32768;
            FUZZ_CHECK(rms <= ref.rms * 1.12 + slack);
            // Not where the file's level is held by the edges the play
            // fades (a click at each end of near silence).
            const auto edge = sf_count_t(std::ceil(double(s->rampFrames()) * ref.info.samplerate / kOut.rate)) + 2;
            if (ref.info.samplerate <= kOut.rate && total >= kOut.rate / 20 && ref.rmsWithin(edge) >= ref.rms * 0.9)
                FUZZ_CHECK(rms >= ref.rms * 0.5 - slack);
        }
    }
    if (first.empty() || !s->rewind())
        return;
    std::vector<std::int16_t> again(first.size());
    const int n = s->read(again.data(), int(first.size() / kOut.channels));
    FUZZ_CHECK(std::size_t(n) * kOut.channels == first.size());
    FUZZ_CHECK(again == first);
}

void checkBackend(const QByteArray& file)
{
    Fixture& f = fixture();
    {
        QFile out(f.path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            return;
    }
    const QByteArray open = "open \"" + QFile::encodeName(f.path) + "\" alias MIDI";
    Mci& mci = *f.mci;
    if (mci.sendString(open.constData(), nullptr, 0, 0) == 0) {
        char reply[16];
        mci.sendString("play MIDI notify", nullptr, 0, 0);
        for (int i = 0; i < 3; ++i) {
            FUZZ_CHECK(mci.sendString("status MIDI mode", reply, 15, 0) == 0);
            mci.sendString("seek MIDI to start", nullptr, 0, 0);
            mci.sendString("play MIDI from 0", nullptr, 0, 0);
        }
    }
    mci.sendString("close MIDI notify", nullptr, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fixture();
    const int piece = 1 + data[0] * 8;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    checkStream(file, piece);
    checkBackend(file);
    return 0;
}
