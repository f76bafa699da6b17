// The real back end, heard through SDL's `disk` output driver, which writes
// everything the game plays into a file: the music plays whole, loops with a
// short, faded silence between, copes with every common kind of WAV and with
// files of any length, and a machine without sound gives a quiet, silent game.
#include "AllocationCount.h"
#include "Capture.h"
#include "WavFixture.h"
#include "music/Bgm.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"
#include "music/WavStream.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The output's format, as the back end opens it.
constexpr int kRate = 48000;
constexpr int kFrameBytes = 4;  // 16-bit stereo

constexpr int kRamp = kRate * WavStream::kRampMs / 1000;

using capture::openCommand;
using capture::readAll;
using capture::silent;
using capture::waitUntilStopped;

// The lengths in bytes of the stretches of sound in `capture` that are
// parted by silence (noise holds no run of 64 silent frames).
QList<qsizetype> soundRuns(const QByteArray& capture)
{
    QList<qsizetype> runs;
    const qsizetype parting = 64 * kFrameBytes;
    qsizetype start = -1, lastSound = -1;
    for (qsizetype i = 0; i < capture.size(); ++i) {
        if (capture[i] == 0)
            continue;
        if (start < 0 || i - lastSound > parting) {
            if (start >= 0)
                runs << lastSound + 1 - start;
            start = i;
        }
        lastSound = i;
    }
    if (start >= 0)
        runs << lastSound + 1 - start;
    return runs;
}

// Resident memory of this process, in MB.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Whatever is written to stderr while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = dup(2);
        file_ = std::tmpfile();
        dup2(fileno(file_), 2);
    }
    ~StderrCapture()
    {
        restore();
        if (file_)
            std::fclose(file_);
    }
    QByteArray text()
    {
        restore();
        QByteArray out;
        std::rewind(file_);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;)
            out.append(buf, qsizetype(n));
        return out;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

}  // namespace

class TestMusicSdl : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Sends the output into `capture`, one buffer every `delayMs`.
    static void diskOutput(const QString& capture, int delayMs)
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(capture));
        qputenv("SDL_DISKAUDIODELAY", QByteArray::number(delayMs));
        qunsetenv("AUDIODEV");
    }

    static QString sox()
    {
        return QStandardPaths::findExecutable(QStringLiteral("sox"));
    }

    struct Played {
        bool opened = false;
        bool stopped = false;   // played through to its end
        bool audible = false;   // something other than silence came out
        bool statusFails = false;  // after a failed open, with an empty reply

        // A file that plays does all of the first three; one that does not, none.
        static Played expected(bool plays) { return {plays, plays, plays, !plays}; }
        bool operator==(const Played&) const = default;
        friend char* toString(const Played& p)
        {
            return qstrdup(qPrintable(QStringLiteral("opened %1, stopped %2, audible %3, status fails %4")
                                          .arg(p.opened).arg(p.stopped).arg(p.audible).arg(p.statusFails)));
        }
    };
    // Opens `file` on a fresh back end, plays it once and listens.
    Played playOnce(const QString& file)
    {
        const QString capture = path(QStringLiteral("once.raw"));
        QFile::remove(capture);
        diskOutput(capture, 1);
        Played p;
        {
            Mci mci(makeSdlAudioBackend());
            const QByteArray open = openCommand(file);
            p.opened = mci.sendString(open.constData(), nullptr, 0, 0) == 0;
            char reply[16];
            const std::uint32_t status = mci.sendString("status MIDI mode", reply, 15, 0);
            // A failed open leaves nothing that the poll could take for stopped.
            p.statusFails = !p.opened && status != 0 && reply[0] == '\0';
            if (p.opened && mci.sendString("play MIDI notify", nullptr, 0, 0) == 0) {
                p.stopped = waitUntilStopped(mci);
            }
        }
        p.audible = !silent(readAll(capture));
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
    }

    // The game's start-up and poll with a real device: the capture holds the
    // whole file again and again, its edges faded, with a short silence
    // between.
    void playsAndLoops()
    {
        const QByteArray pcm = noisePcm(16384 + 37, 2, 1);
        const QString wav = path(QStringLiteral("loop.wav"));
        QVERIFY(writeFile(wav, wavFile(pcm, kRate, 2)));
        const QString capture = path(QStringLiteral("loop.raw"));
        // Twice as fast as real time: a poll held up by a busy machine still
        // comes before the next buffer.
        diskOutput(capture, 10);
        {
            Mci mci(makeSdlAudioBackend());
            Bgm bgm(mci);
            bgm.BgmOpen(wav);
            bgm.BgmOn = true;
            bgm.BgmPlay();
            capture::poll(bgm, [&] { return QFileInfo(capture).size() > 5 * pcm.size(); }, 20000);
        }
        const QByteArray out = readAll(capture);
        QStringList problems;
        const QList<qsizetype> at = capture::plays(pcm, out, kRamp, &problems);
        QVERIFY2(at.size() >= 4, qPrintable(QStringLiteral("%1 plays").arg(at.size())));
        QVERIFY(silent(QByteArrayView(out).first(at[0] * kFrameBytes)));
        const QList<double> gaps = capture::gaps(at, pcm.size() / kFrameBytes, out, kRate, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QStringList text;
        for (double g : gaps)
            text << QString::number(g, 'f', 1);
        qInfo("silence at each restart: %s ms", qPrintable(text.join(QStringLiteral(", "))));
        // The restart follows at once, in the buffer the music ended in,
        // unless the poll was held up, and then at the next buffer.
        QVERIFY2(*std::min_element(gaps.begin(), gaps.end()) < 25, qPrintable(text.join(QStringLiteral(", "))));
    }

    void pollWhilePlayingAllocatesNothing()
    {
        if (!CountAllocations::available())
            QSKIP("counting allocations needs glibc");
        const QString wav = path(QStringLiteral("long.wav"));
        QVERIFY(writeFile(wav, wavFile(noisePcm(kRate * 2, 2, 2), kRate, 2)));
        diskOutput(path(QStringLiteral("alloc.raw")), 5);
        Mci mci(makeSdlAudioBackend());
        Bgm bgm(mci);
        bgm.BgmOpen(wav);
        bgm.BgmOn = true;
        bgm.BgmPlay();
        char reply[16];
        mci.sendString("status MIDI mode", reply, 15, 0);
        QCOMPARE(reply, "playing");
        CountAllocations allocations;
        for (int i = 0; i < 500; ++i)
            bgm.BgmTimTimer();
        QCOMPARE(allocations.count(), 0L);
    }

    // The device stays open when the music is closed and another file opened:
    // the disk driver starts a new capture file whenever the device is
    // opened, so both files in one capture prove that it was not.
    void deviceKeptAcrossCloseAndOpen()
    {
        const QByteArray a = noisePcm(4000, 2, 3), b = noisePcm(5000, 2, 4);
        const QString wavA = path(QStringLiteral("a.wav")), wavB = path(QStringLiteral("b.wav"));
        QVERIFY(writeFile(wavA, wavFile(a, kRate, 2)));
        QVERIFY(writeFile(wavB, wavFile(b, kRate, 2)));
        const QString capture = path(QStringLiteral("ab.raw"));
        diskOutput(capture, 1);
        {
            Mci mci(makeSdlAudioBackend());
            Bgm bgm(mci);
            bgm.BgmOn = true;
            bgm.BgmOpen(wavA);
            bgm.BgmPlay();
            QVERIFY(waitUntilStopped(mci));
            bgm.BgmOpen(wavB);
            bgm.BgmPlay();
            QVERIFY(waitUntilStopped(mci));
        }
        const QByteArray out = readAll(capture);
        QStringList problems;
        const QList<qsizetype> atA = capture::plays(a, out, kRamp, &problems);
        const QList<qsizetype> atB = capture::plays(b, out, kRamp, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(atA.size(), 1);
        QCOMPARE(atB.size(), 1);
        QVERIFY(atA[0] < atB[0]);
    }

    // What each command does to real playback: told twice to play, it plays
    // once; from a position other than the start it refuses; played
    // through, a plain play finds nothing left and a seek to the start
    // brings it all back. Each play is as long as the file, whatever it has
    // to be converted from: none ends before the file's last samples.
    void commandsOnARealDevice_data()
    {
        QTest::addColumn<QStringList>("encode");  // sox options; empty: the PCM file as it is
        QTest::newRow("PCM at the output's rate") << QStringList{};
        QTest::newRow("IMA ADPCM") << QStringList{"-e", "ima-adpcm"};
        QTest::newRow("22.05 kHz mono, resampled") << QStringList{"-r", "22050", "-c", "1"};
    }
    void commandsOnARealDevice()
    {
        QFETCH(QStringList, encode);
        const int frames = kRate / 4;
        const QString wav = path(QStringLiteral("cmd.wav"));
        QVERIFY(writeFile(wav, wavFile(noisePcm(frames, 2, 5), kRate, 2)));
        QString file = wav;
        if (!encode.isEmpty()) {
            if (sox().isEmpty())
                QSKIP("sox is not installed: it makes the converted file");
            file = path(QStringLiteral("cmd-enc.wav"));
            QCOMPARE(QProcess::execute(sox(), QStringList{"-V1", wav} + encode + QStringList{file}), 0);
        }
        const QString capture = path(QStringLiteral("cmd.raw"));
        diskOutput(capture, 1);
        {
            Mci mci(makeSdlAudioBackend());
            auto send = [&](const char* text) { return mci.sendString(text, nullptr, 0, 0); };
            // Where the play stands and the file's length, in ms.
            auto ms = [&](const char* text) {
                char reply[16] = {};
                return mci.sendString(text, reply, 15, 0) == 0 ? QByteArray(reply).toInt() : -1;
            };
            const QByteArray open = openCommand(file);
            QCOMPARE(send(open.constData()), 0u);
            // An ADPCM file ends with a whole block: a few ms more.
            const int length = ms("status MIDI length");
            QVERIFY2(length >= 249 && length <= 255, qPrintable(QString::number(length)));
            QCOMPARE(ms("status MIDI position"), 0);
            QCOMPARE(send("play MIDI notify"), 0u);
            QCOMPARE(send("play MIDI notify"), 0u);
            QCOMPARE(send("play MIDI from 100"), code(MciError::Refused));
            QVERIFY(waitUntilStopped(mci));
            // Stopped where the position reached the length.
            QVERIFY2(qAbs(ms("status MIDI position") - length) <= 2, qPrintable(QString::number(ms("status MIDI position"))));
            QCOMPARE(send("play MIDI notify"), 0u);
            QVERIFY(waitUntilStopped(mci, 0));
            QThread::msleep(50);  // so that the two plays lie apart in the capture
            QCOMPARE(send("seek MIDI to start"), 0u);
            QCOMPARE(send("play MIDI notify"), 0u);
            QVERIFY(waitUntilStopped(mci));
        }
        // Two plays, each as long as the file, apart.
        const QList<qsizetype> runs = soundRuns(readAll(capture));
        QCOMPARE(runs.size(), 2);
        for (qsizetype run : runs)
            QVERIFY2(qAbs(run / kFrameBytes - frames) < frames / 100, qPrintable(QString::number(run)));
    }

    // Every common kind of WAV plays through; what cannot be decoded fails
    // cleanly at the open.
    void variants_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("plays");
        auto row = [](const char* name, const char* options, bool plays) {
            QTest::newRow(name) << QString::fromLatin1(options).split(' ', Qt::SkipEmptyParts) << plays;
        };
        row("8-bit unsigned, mono, 8 kHz", "-e unsigned -b 8 -c 1 -r 8000", true);
        row("16-bit, stereo, 44.1 kHz", "-b 16 -r 44100", true);
        row("24-bit, 48 kHz (extensible header)", "-b 24 -r 48000", true);
        row("32-bit integer, 96 kHz", "-b 32 -r 96000", true);
        row("32-bit float, 22.05 kHz", "-e float -b 32 -r 22050", true);
        row("6 channels (extensible header)", "-c 6", true);
        row("mono, 11.025 kHz", "-c 1 -r 11025", true);
        row("IMA ADPCM", "-e ima-adpcm", true);
        row("MS ADPCM, mono", "-e ms-adpcm -c 1", true);
        row("u-law, 8 kHz", "-e u-law -c 1 -r 8000", true);
        row("A-law", "-e a-law", true);
        row("GSM 6.10", "-e gsm-full-rate -c 1 -r 8000", true);
    }
    void variants()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, plays);
        if (sox().isEmpty())
            QSKIP("sox is not installed: it makes the WAV variants");
        const QString base = path(QStringLiteral("base.wav")), file = path(QStringLiteral("variant.wav"));
        QVERIFY(writeFile(base, wavFile(noisePcm(kRate * 3 / 10, 2, 6), kRate, 2)));
        QCOMPARE(QProcess::execute(sox(), QStringList{"-V1", base} + options + QStringList{file}), 0);
        QCOMPARE(playOnce(file), Played::expected(plays));
    }

    // Damaged files: a silent game, or whatever of the sound is there.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        const QByteArray good = wavFile(noisePcm(kRate / 2, 2, 7), kRate, 2);
        QByteArray unknownCodec = good;
        qToLittleEndian<std::uint16_t>(0x4a11, unknownCodec.data() + 20);
        QTest::newRow("missing") << QByteArray("<none>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("cut in the header") << good.left(30) << false;
        QTest::newRow("not a WAV") << QByteArray("hello, world\n") << false;
        QTest::newRow("no samples") << wavFile({}, kRate, 2) << false;
        QTest::newRow("a codec nothing decodes") << unknownCodec << false;
        QTest::newRow("cut in the samples: plays what is there") << good.left(good.size() / 2) << true;
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        const QString file = path(QStringLiteral("damaged.wav"));
        QFile::remove(file);
        if (bytes != "<none>")
            QVERIFY(writeFile(file, bytes));
        QCOMPARE(playOnce(file), Played::expected(opens));
    }

    // A long IMA ADPCM file (47 MB, seventy minutes at 22.05 kHz) is played
    // as it is read. It used to be decoded whole at the open, into memory
    // without bound (16 MB took 850 MB), and at this size that crashed.
    void longAdpcmFileIsStreamed()
    {
        const QString file = path(QStringLiteral("long-adpcm.wav"));
        QVERIFY(writeFile(file, imaAdpcmWav(46 * 1024, 22050)));
        const QString capture = path(QStringLiteral("long.raw"));
        QFile::remove(capture);
        diskOutput(capture, 1);
        const double before = residentMb();
        double during = 0;
        {
            Mci mci(makeSdlAudioBackend());
            const QByteArray open = openCommand(file);
            QCOMPARE(mci.sendString(open.constData(), nullptr, 0, 0), 0u);
            QCOMPARE(mci.sendString("play MIDI notify", nullptr, 0, 0), 0u);
            QTRY_VERIFY(QFileInfo(capture).size() > kRate * kFrameBytes);  // a second of it
            during = residentMb();
        }
        QFile::remove(file);
        QVERIFY(!silent(readAll(capture)));
        QVERIFY2(during - before < 16, qPrintable(QStringLiteral("%1 MB more").arg(during - before)));
    }

    // No sound at all: the game stays quiet on the terminal, remembers that
    // there is no device instead of paying for a new try each time, and the
    // poll goes on without effect. The device is looked for after the open
    // command, which answers for the file alone; the status then tells that
    // nothing can play, which the poll does not take for stopped.
    void noDevice_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<QByteArray>("device");
        QTest::newRow("no driver") << QByteArray("none") << QByteArray();
        QTest::newRow("ALSA, no such device") << QByteArray("alsa") << QByteArray("mokero-no-such-device");
    }
    void noDevice()
    {
        QFETCH(QByteArray, driver);
        QFETCH(QByteArray, device);
        const QString wav = path(QStringLiteral("nodev.wav"));
        QVERIFY(writeFile(wav, wavFile(noisePcm(4410, 2, 8), kRate, 2)));
        qputenv("SDL_AUDIODRIVER", driver);
        qputenv("AUDIODEV", device);
        Mci mci(makeSdlAudioBackend());
        Bgm bgm(mci);
        const QByteArray open = openCommand(wav);
        StderrCapture err;
        QCOMPARE(mci.sendString(open.constData(), nullptr, 0, 0), 0u);
        bgm.BgmOn = true;
        bgm.BgmPlay();
        QElapsedTimer t;
        t.start();
        char reply[16] = "";
        while (t.elapsed() < 10000 && qstrcmp(reply, "not ready") != 0) {
            bgm.BgmTimTimer();
            mci.sendString("status MIDI mode", reply, 15, 0);
            QThread::msleep(1);
        }
        QCOMPARE(reply, "not ready");
        QCOMPARE(err.text(), QByteArray());
        // A working driver now changes nothing: the failure was remembered.
        mci.sendString("close MIDI notify", nullptr, 0, 0);
        diskOutput(path(QStringLiteral("nodev.raw")), 1);
        QCOMPARE(mci.sendString(open.constData(), nullptr, 0, 0), code(MciError::OpenFailed));
    }

    // SDL would otherwise catch SIGTERM and SIGINT for an event queue that
    // nobody reads, and the game would no longer end on them.
    void terminationSignalsStayDefault()
    {
        const QString wav = path(QStringLiteral("sig.wav"));
        QVERIFY(writeFile(wav, wavFile(noisePcm(4410, 2, 9), kRate, 2)));
        diskOutput(path(QStringLiteral("sig.raw")), 1);
        // SDL only takes signals that nobody has taken: put back the default
        // for the time of the test (the test library takes them otherwise).
        const int watched[] = {SIGTERM, SIGINT};
        struct sigaction dfl {}, test[2] {}, now[2] {};
        dfl.sa_handler = SIG_DFL;
        for (int i = 0; i < 2; ++i)
            sigaction(watched[i], &dfl, &test[i]);
        {
            Mci mci(makeSdlAudioBackend());
            const QByteArray open = openCommand(wav);
            mci.sendString(open.constData(), nullptr, 0, 0);
            for (int i = 0; i < 2; ++i)
                sigaction(watched[i], nullptr, &now[i]);
        }
        for (int i = 0; i < 2; ++i)
            sigaction(watched[i], &test[i], nullptr);
        for (int i = 0; i < 2; ++i)
            QVERIFY(now[i].sa_handler == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(TestMusicSdl)
#include "test_music_sdl.moc"
