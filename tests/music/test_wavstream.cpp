// The music file as the audio thread reads it, without a device: every play
// is as long as the file at the output's rate and ends with the file's last
// samples, its edges are faded so that a restart does not click, and what is
// read does not depend on the sizes of the pieces it is read in.
#include "WavFixture.h"
#include "music/WavStream.h"

#include <QBuffer>
#include <QTest>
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

    // What cannot be played is refused at the open, with a reason.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray pcm = noisePcm(4800, 1, 12);
        QTest::newRow("nine channels") << wavFile(noisePcm(480, 9, 13), 48000, 9);
        QTest::newRow("a rate of 500 Hz") << wavFile(pcm, 500, 1);
        QTest::newRow("no samples") << wavFile({}, 48000, 2);
        QTest::newRow("not a WAV") << QByteArray("hello, world\n");
        // Another kind of sound file that libsndfile would read: the music
        // file is a WAV, whatever else it could be.
        QTest::newRow("AIFF") << aiff(pcm);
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
