// Bytes as the music file: through the decoder the audio thread reads, and
// through the real back end on SDL's silent `dummy` output, opened, played
// and closed while SDL's audio thread reads it.
//
// Input: one byte choosing the size of the pieces the play is read in
// (1 to 2041 frames), then the file. The decoder must hand out no more than
// asked, fewer only at the end, fade both edges to silence, and play the
// same again after a rewind.
#include "FuzzSupport.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"
#include "music/WavStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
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

void checkStream(const QByteArray& file, int piece)
{
    auto s = openBytes(file);
    if (!s)
        return;
    std::vector<std::int16_t> first, buf(std::size_t(piece) * kOut.channels);
    long total = 0;
    while (!s->atEnd() && total < kMostFrames) {
        const int n = s->read(buf.data(), piece);
        FUZZ_CHECK(n >= 0 && n <= piece);
        FUZZ_CHECK(n == piece || s->atEnd());
        if (total == 0 && n > 0) {
            first.assign(buf.begin(), buf.begin() + n * kOut.channels);
            // The play fades in from silence.
            FUZZ_CHECK(std::abs(buf[0]) <= 1 && std::abs(buf[1]) <= 1);
        }
        if (n > 0 && s->atEnd()) {
            // ...and out to it, on its last frame.
            FUZZ_CHECK(std::abs(buf[std::size_t(n - 1) * 2]) <= 1 && std::abs(buf[std::size_t(n - 1) * 2 + 1]) <= 1);
        }
        total += n;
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
