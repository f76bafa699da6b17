// The music file as the audio thread reads it, without a device: every play
// is as long as the file at the output's rate and ends with the file's last
// samples, at the file's level whatever its codec, its edges are faded so
// that a restart does not click, and what is read does not depend on the
// sizes of the pieces it is read in.
#include "WavFixture.h"
#include "music/WavStream.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <sndfile.h>
#include <cmath>
#include <vector>

namespace {

constexpr AudioFormat kOut{48000, 2};

std::unique_ptr<WavStream> openBytes(const QByteArray& bytes, QString* why = nullptr)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return WavStream::open(std::move(buffer), kOut, why);
}

// One whole play, read in pieces of `piece` frames.
std::vector<std::int16_t> playAll(WavStream& s, int piece)
{
    std::vector<std::int16_t> out, buf(std::size_t(piece) * kOut.channels);
    while (!s.atEnd()) {
        const int n = s.read(buf.data(), piece);
        out.insert(out.end(), buf.begin(), buf.begin() + n * kOut.channels);
        if (n < piece && !s.atEnd())
            return {};  // a short read must be the end
    }
    return out;
}

// A mono 16-bit AIFF file at 48 kHz holding `pcm`'s samples.
QByteArray aiff(const QByteArray& pcm)
{
    QByteArray data(pcm.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        data[i] = pcm[i + 1];
        data[i + 1] = pcm[i];
    }
    QByteArray comm(18, '\0');
    qToBigEndian<std::uint16_t>(1, comm.data());
    qToBigEndian<std::uint32_t>(std::uint32_t(pcm.size() / 2), comm.data() + 2);
    qToBigEndian<std::uint16_t>(16, comm.data() + 6);
    const char rate48k[10] = {0x40, 0x0e, char(0xbb), char(0x80), 0, 0, 0, 0, 0, 0};
    std::memcpy(comm.data() + 8, rate48k, 10);
    auto chunk = [](const char* id, const QByteArray& body) {
        QByteArray c(8, '\0');
        std::memcpy(c.data(), id, 4);
        qToBigEndian<std::uint32_t>(std::uint32_t(body.size()), c.data() + 4);
        return c + body;
    };
    const QByteArray body = "AIFF" + chunk("COMM", comm) + chunk("SSND", QByteArray(8, '\0') + data);
    return chunk("FORM", body);
}

double fullScale(int v) { return std::abs(v) / 32768.0; }

// A file as libsndfile writes it in `format` (its major and minor types):
// a 441 Hz tone at `level` of full scale, or a steady `level` when `hz` is 0.
QByteArray encoded(int format, int rate, int channels, int frames, double level, double hz = 441)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("f")));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.constData(), SFM_WRITE, &info);
    if (!f)
        return {};
    std::vector<double> samples(std::size_t(frames) * std::size_t(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = level * std::cos(2 * M_PI * hz * double(i / std::size_t(channels)) / rate);
    sf_writef_double(f, samples.data(), frames);
    sf_close(f);
    QFile in(QString::fromLocal8Bit(path));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The level of the middle half of a play, in decibels of full scale.
double middleDb(const std::vector<std::int16_t>& play)
{
    const std::size_t n = play.size() / 2;
    double sum = 0;
    for (std::size_t k = 2 * (n / 4); k < 2 * (3 * n / 4); ++k)
        sum += double(play[k]) * play[k];
    return 10 * std::log10(sum / double(2 * (3 * n / 4 - n / 4)) / (32768.0 * 32768.0));
}

// Counts what is read from it: unbuffered, every byte anyone looks at.
class CountingBuffer : public QBuffer {
public:
    explicit CountingBuffer(qint64& served) : served_(served) {}

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = QBuffer::readData(data, max);
        served_ += std::max<qint64>(n, 0);
        return n;
    }

private:
    qint64& served_;
};

}  // namespace

class TestWavStream : public QObject {
    Q_OBJECT

private slots:
    // A steady tone that begins and ends at its peak, played twice in a row
    // as the loop does: the seam must not step by more than the tone itself
    // does from frame to frame, the play must last exactly the file's time,
    // and it must be at full level until its last few milliseconds.
    void edges_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("48 kHz stereo: as it is") << 48000 << 2;
        QTest::newRow("22.05 kHz mono, as the bundled music") << 22050 << 1;
        QTest::newRow("44.1 kHz stereo") << 44100 << 2;
        QTest::newRow("8 kHz mono") << 8000 << 1;
        QTest::newRow("96 kHz, 6 channels") << 96000 << 6;
    }
    void edges()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        const int fileFrames = rate * 3 / 10 + 7;
        const double level = 0.5;
        auto s = openBytes(wavFile(tonePcm(fileFrames, channels, rate, 100, level), rate, channels));
        QVERIFY(s);
        std::vector<std::int16_t> two = playAll(*s, 960);
        QVERIFY(s->rewind());
        const std::vector<std::int16_t> again = playAll(*s, 960);
        QCOMPARE(again, two);

        const qsizetype frames = qsizetype(two.size()) / 2;
        QCOMPARE(frames, (qint64(fileFrames) * 48000 + rate - 1) / rate);
        two.insert(two.end(), again.begin(), again.end());
        // A 100 Hz tone steps by at most 0.65 % of full scale at 48 kHz; a
        // cut back to its start would step by 100 %.
        double step = 0;
        for (std::size_t k = 2; k < two.size(); ++k)
            step = std::max(step, fullScale(two[k] - two[k - 2]));
        QVERIFY2(step < 0.015, qPrintable(QString::number(step)));
        QVERIFY(fullScale(two[0]) < 0.005 && fullScale(two[std::size_t(2 * frames - 2)]) < 0.005);
        // Heard to the end: the last full period before the fade (10 ms)
        // still reaches the tone's level.
        const int ramp = s->rampFrames();
        double peak = 0;
        for (qsizetype k = frames - ramp - 480; k < frames - ramp; ++k)
            peak = std::max(peak, fullScale(two[std::size_t(2 * k)]));
        QVERIFY2(peak > level * 0.95, qPrintable(QString::number(peak)));
    }

    // The fade is the same however the audio thread cuts its buffers, even
    // where a buffer ends inside a fade or one frame before the end.
    void piecesDoNotMatter_data()
    {
        QTest::addColumn<int>("piece");
        for (int piece : {1, 7, 239, 241, 4096})
            QTest::addRow("%d frames", piece) << piece;
    }
    void piecesDoNotMatter()
    {
        QFETCH(int, piece);
        const QByteArray file = wavFile(noisePcm(22050 / 4 + 3, 1, 11), 22050, 1);
        auto whole = openBytes(file), pieces = openBytes(file);
        QVERIFY(whole && pieces);
        QCOMPARE(playAll(*pieces, piece), playAll(*whole, 1 << 16));
    }

    // The output's rate is known only once the device is open, after the
    // file: turned to it, the stream plays as one opened for it.
    void laterOutput()
    {
        const QByteArray file = wavFile(tonePcm(22050 / 5, 1, 22050, 100, 0.5), 22050, 1);
        auto late = openBytes(file);
        QVERIFY(late);
        std::vector<std::int16_t> scrap(2 * 100);
        late->read(scrap.data(), 100);
        QVERIFY(late->setOutput(AudioFormat{44100, 2}));
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(file);
        buffer->open(QIODevice::ReadOnly);
        auto direct = WavStream::open(std::move(buffer), AudioFormat{44100, 2});
        QVERIFY(direct);
        QCOMPARE(playAll(*late, 882), playAll(*direct, 882));
        QCOMPARE(late->rampFrames(), 44100 * WavStream::kRampMs / 1000);
    }

    // Every codec libsndfile reads in a WAV plays at the level the file
    // holds (a float file's full scale is 1.0), and again as the same after
    // a restart, also where the codec cannot seek (GSM 6.10).
    void codecs_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("8-bit PCM") << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 22050 << 1;
        QTest::newRow("24-bit PCM") << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 48000 << 2;
        QTest::newRow("32-bit PCM") << (SF_FORMAT_WAV | SF_FORMAT_PCM_32) << 96000 << 2;
        QTest::newRow("32-bit float") << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 44100 << 2;
        QTest::newRow("64-bit float") << (SF_FORMAT_WAV | SF_FORMAT_DOUBLE) << 48000 << 1;
        QTest::newRow("32-bit float, extensible") << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT) << 48000 << 2;
        QTest::newRow("A-law") << (SF_FORMAT_WAV | SF_FORMAT_ALAW) << 8000 << 1;
        QTest::newRow("µ-law") << (SF_FORMAT_WAV | SF_FORMAT_ULAW) << 11025 << 2;
        QTest::newRow("IMA ADPCM") << (SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM) << 22050 << 1;
        QTest::newRow("MS ADPCM") << (SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM) << 44100 << 2;
        QTest::newRow("GSM 6.10") << (SF_FORMAT_WAV | SF_FORMAT_GSM610) << 8000 << 1;
    }
    void codecs()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const int frames = rate / 4;
        const double level = 0.5;
        const QByteArray file = encoded(format, rate, channels, frames, level);
        QVERIFY(!file.isEmpty());
        auto s = openBytes(file);
        QVERIFY(s);
        const std::vector<std::int16_t> first = playAll(*s, 960);
        QVERIFY(s->rewind());
        const std::vector<std::int16_t> second = playAll(*s, 960);
        // A GSM or ADPCM file holds whole blocks: a little more than written.
        const qsizetype want = (qint64(frames) * 48000 + rate - 1) / rate;
        QVERIFY2(qsizetype(first.size()) / 2 >= want && qsizetype(first.size()) / 2 < want + 48000 / 10,
                 qPrintable(QString::number(first.size() / 2)));
        QCOMPARE(second, first);
        const double heard = middleDb(first), wanted = 20 * std::log10(level / std::sqrt(2.0));
        QVERIFY2(std::abs(heard - wanted) < 0.5, qPrintable(QStringLiteral("%1 dB, not %2 dB").arg(heard).arg(wanted)));
    }

    // The edges of a file of a few milliseconds are faded over a small part
    // of it, not over 5 ms each: the play reaches the file's level.
    void shortFileIsHeard()
    {
        const double level = 0.9;
        auto s = openBytes(encoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 53, level, 0));
        QVERIFY(s);
        QVERIFY(s->rampFrames() <= 53 / WavStream::kRampShareOfPlay);
        const std::vector<std::int16_t> play = playAll(*s, 960);
        QCOMPARE(play.size(), std::size_t(2 * 53));
        const int peak = *std::max_element(play.begin(), play.end());
        QVERIFY2(fullScale(peak) > level - 0.01, qPrintable(QString::number(fullScale(peak))));
        QVERIFY(fullScale(play.front()) < 0.1 && fullScale(play.back()) < 0.1);
    }

    // A file that is not a RIFF WAV is refused on its first twelve bytes: no
    // parser of another kind of file ever reads a data folder's music.
    void otherKindsAreNotParsed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("FLAC") << encoded(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 4410, 0.5);
        QTest::newRow("AIFF") << aiff(noisePcm(4800, 1, 12));
        QTest::newRow("RIFF, but not WAVE") << QByteArray("RIFF\x04\0\0\0AVI LIST").append(4000, '\0');
    }
    void otherKindsAreNotParsed()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(bytes.size() > 100);
        qint64 served = 0;
        auto buffer = std::make_unique<CountingBuffer>(served);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QString why;
        QVERIFY(!WavStream::open(std::move(buffer), kOut, &why));
        QCOMPARE(why, QStringLiteral("not a WAV file"));
        QVERIFY2(served <= 12, qPrintable(QString::number(served)));
    }

    // What cannot be played is refused at the open, with a reason.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray pcm = noisePcm(4800, 1, 12);
        QTest::newRow("nine channels") << wavFile(noisePcm(480, 9, 13), 48000, 9);
        QTest::newRow("a rate of 500 Hz") << wavFile(pcm, 500, 1);
        QTest::newRow("no samples") << wavFile({}, 48000, 2);
        QTest::newRow("not a WAV") << QByteArray("hello, world\n");
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QString why;
        QVERIFY(!openBytes(bytes, &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWavStream)
#include "test_wavstream.moc"
