// Music files of every kind the game accepts, as a player hears them: the
// real game plays each as its bgm.wav into a null sink of a PulseAudio server
// the test starts itself, and parec records the sink. Each file is heard at
// the level sox decodes it at, every play whole, one after another with the
// file's length as the period and no more than 25 ms between them, without a
// step at the seam larger than the music's own; and what mokero-check says of
// each file matches what was heard. The files are made with sox (and, for
// float in an extensible header, which sox does not write, with libsndfile);
// the games run a few at a time, each into a sink of its own.
#include "Capture.h"
#include "PulseServer.h"
#include "music/Bgm.h"
#include "music/WavStream.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sndfile.h>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 48000;  // the sinks'
constexpr double kToneHz = 1000;
constexpr double kLevel = 0.5;
// Games at a time: each with its audio thread, on a CI machine of 2 cores.
constexpr int kAtOnce = 5;

struct Case {
    QString name;
    QStringList encoding;  // sox's output options; empty: libsndfile's float extensible
    int rate;
    int channels;
    double seconds;
    bool plays = true;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all{
        {"16-bit PCM, 44.1 kHz stereo", {"-e", "signed", "-b", "16"}, 44100, 2, 0.25},
        {"8-bit PCM, 11.025 kHz mono", {"-e", "unsigned", "-b", "8"}, 11025, 1, 0.25},
        {"24-bit PCM (extensible), 48 kHz stereo", {"-e", "signed", "-b", "24"}, 48000, 2, 0.25},
        {"32-bit PCM (extensible), 96 kHz stereo", {"-e", "signed", "-b", "32"}, 96000, 2, 0.25},
        {"32-bit float, 44.1 kHz stereo", {"-e", "floating-point", "-b", "32"}, 44100, 2, 0.25},
        {"64-bit float, 22.05 kHz mono", {"-e", "floating-point", "-b", "64"}, 22050, 1, 0.25},
        {"32-bit float, extensible, 48 kHz stereo", {}, 48000, 2, 0.25},
        {"A-law, 8 kHz mono", {"-e", "a-law"}, 8000, 1, 0.25},
        {"mu-law, 8 kHz stereo", {"-e", "u-law"}, 8000, 2, 0.25},
        {"IMA ADPCM, 22.05 kHz mono", {"-e", "ima-adpcm"}, 22050, 1, 0.25},
        {"MS ADPCM, 44.1 kHz stereo", {"-e", "ms-adpcm"}, 44100, 2, 0.25},
        {"GSM 6.10, 8 kHz mono", {"-e", "gsm-full-rate"}, 8000, 1, 0.25},
        {"0.2 s, 16-bit PCM, 48 kHz stereo", {"-e", "signed", "-b", "16"}, 48000, 2, 0.2},
        {"4 ms, 16-bit PCM, 48 kHz mono", {"-e", "signed", "-b", "16"}, 48000, 1, 0.004},
        {"FLAC named bgm.wav", {"-t", "flac"}, 44100, 2, 0.25, false},
    };
    return all;
}

QString exe(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

int run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The tone in a float WAV with an extensible header.
bool writeFloatExtensible(const QString& path, const Case& c)
{
    SF_INFO info{};
    info.samplerate = c.rate;
    info.channels = c.channels;
    info.format = SF_FORMAT_WAVEX | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const int frames = int(std::lround(c.seconds * c.rate));
    std::vector<float> samples(std::size_t(frames) * std::size_t(c.channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(kLevel * std::sin(2 * M_PI * kToneHz * double(i / std::size_t(c.channels)) / c.rate));
    sf_writef_float(f, samples.data(), frames);
    return sf_close(f) == 0;
}

// 16-bit samples, interleaved, of any channel count.
struct Pcm {
    std::vector<std::int16_t> s;
    int channels = 2;
    qsizetype frames() const { return qsizetype(s.size()) / channels; }
    int loudest(qsizetype k) const
    {
        int most = 0;
        for (int c = 0; c < channels; ++c)
            most = std::max(most, std::abs(int(s[std::size_t(k * channels + c)])));
        return most;
    }
};

Pcm fromCapture(const QByteArray& bytes)
{
    Pcm p;
    p.s.resize(std::size_t(bytes.size() / 2));
    std::memcpy(p.s.data(), bytes.constData(), p.s.size() * 2);
    return p;
}

// Runs of sound: frames at `threshold` or louder, closer than `bridge`
// frames joined (the zero crossings of a tone); [begin, end).
QList<std::pair<qsizetype, qsizetype>> soundRuns(const Pcm& p, int threshold, qsizetype bridge)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype k = 0; k < p.frames(); ++k) {
        if (p.loudest(k) < threshold)
            continue;
        if (!runs.isEmpty() && k - runs.back().second <= bridge)
            runs.back().second = k + 1;
        else
            runs.append({k, k + 1});
    }
    return runs;
}

// The level of the middle half of [begin, end), in dB of full scale.
double middleDb(const Pcm& p, qsizetype begin, qsizetype end)
{
    const qsizetype from = begin + (end - begin) / 4, to = end - (end - begin) / 4;
    double sum = 0;
    for (qsizetype i = from * p.channels; i < to * p.channels; ++i)
        sum += double(p.s[std::size_t(i)]) * p.s[std::size_t(i)];
    return 10 * std::log10(sum / double((to - from) * p.channels) / (32768.0 * 32768.0));
}

double largestStep(const Pcm& p, qsizetype from, qsizetype to)
{
    int most = 0;
    for (qsizetype k = std::max<qsizetype>(from, 1); k < std::min(to, p.frames()); ++k)
        for (int c = 0; c < p.channels; ++c)
            most = std::max(most, std::abs(p.s[std::size_t(k * p.channels + c)] - p.s[std::size_t((k - 1) * p.channels + c)]));
    return most / 32768.0;
}

// One case as it ran: the file sox decoded, the capture, the checker's word.
struct Heard {
    QString problem;  // the case could not be run
    Pcm decoded;      // at the file's own rate and channels
    Pcm captured;
    int checkStatus = -1;
    QByteArray checkSaid;
    int tries = 1;
};

}  // namespace

class TestMusicHeard : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<PulseServer> pulse_;
    std::map<QString, Heard> heard_;

    // Makes the case's data folder and what sox decodes of its music.
    void prepare(const Case& c, const QString& folder, Heard& h)
    {
        QDir().mkpath(folder + QStringLiteral("/data"));
        for (const char* sub : {"txt", "img"})
            QFile::link(QStringLiteral(MOKERO_DATA) + QLatin1Char('/') + QLatin1String(sub),
                        folder + QStringLiteral("/data/") + QLatin1String(sub));
        const QString wav = folder + QStringLiteral("/data/bgm.wav");
        bool made;
        if (c.encoding.isEmpty()) {
            made = writeFloatExtensible(wav, c);
        } else {
            QStringList args{QStringLiteral("-n"), QStringLiteral("-r"), QString::number(c.rate), QStringLiteral("-c"),
                             QString::number(c.channels)};
            args << c.encoding;
            if (!c.encoding.contains(QStringLiteral("-t")))
                args << QStringLiteral("-t") << QStringLiteral("wav");
            args << wav << QStringLiteral("synth") << QString::number(c.seconds) << QStringLiteral("sine")
                 << QString::number(kToneHz) << QStringLiteral("gain") << QString::number(20 * std::log10(kLevel));
            made = run(exe("sox"), args) == 0;
        }
        QByteArray raw;
        if (!made || run(exe("sox"), {QStringLiteral("-D"), wav, QStringLiteral("-t"), QStringLiteral("raw"),
                                      QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-b"),
                                      QStringLiteral("16"), QStringLiteral("-L"), QStringLiteral("-")},
                         &raw) != 0) {
            h.problem = QStringLiteral("sox could not make or decode the file");
            return;
        }
        h.decoded.channels = c.channels;
        h.decoded.s.resize(std::size_t(raw.size() / 2));
        std::memcpy(h.decoded.s.data(), raw.constData(), h.decoded.s.size() * 2);
        h.checkStatus = run(QStringLiteral(MOKERO_CHECK), {folder + QStringLiteral("/data")}, &h.checkSaid);
    }

    // Plays a few cases at once, each game into its own sink, and records.
    struct Running {
        const Case* c;
        QString sink, capture;
        std::unique_ptr<QProcess> recorder, game;
        QElapsedTimer since;
    };
    std::vector<Running> running_;

    // A sink for each case, all recorded from the start: parec's first
    // bytes come a good while after it starts.
    void recordAll()
    {
        for (const Case& c : cases()) {
            const QString sink = QStringLiteral("case%1").arg(&c - &cases()[0]);
            Running r{&c, sink, dir_.filePath(sink + QStringLiteral("/capture.raw")), nullptr, nullptr, {}};
            if (!pulse_->addSink(sink) || !(r.recorder = pulse_->recordSink(sink, r.capture)))
                heard_[c.name].problem = QStringLiteral("the sink could not be recorded");
            running_.push_back(std::move(r));
        }
        for (Running& r : running_)
            if (r.recorder && !pulse_->waitForRecorded(r.capture, kRate / 20, r.recorder.get()))
                heard_[r.c->name].problem = QStringLiteral("the sink could not be recorded");
    }

    // Plays a few cases at once, each game into its own sink.
    void playAll(std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i) {
            Running& r = running_[i];
            if (!r.recorder && heard_[r.c->name].problem.isEmpty()
                && (!(r.recorder = pulse_->recordSink(r.sink, r.capture))
                    || !pulse_->waitForRecorded(r.capture, kRate / 20, r.recorder.get())))
                heard_[r.c->name].problem = QStringLiteral("the sink could not be recorded");
        }
        std::vector<Running*> runs;
        for (std::size_t i = from; i < to; ++i) {
            Running& r = running_[i];
            const Case* c = r.c;
            const QString folder = dir_.filePath(r.sink);
            Heard& h = heard_[c->name];
            if (!h.problem.isEmpty())
                continue;
            const QString& sink = r.sink;
            for (const char* sub : {"home", "run"})
                QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
            QFile::setPermissions(folder + QStringLiteral("/run"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
            env.insert(QStringLiteral("PULSE_SERVER"), pulse_->address());
            env.insert(QStringLiteral("PULSE_SINK"), sink);
            env.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
            for (const char* var : {"PULSE_COOKIE", "PULSE_LATENCY_MSEC", "XDG_CONFIG_HOME", "AUDIODEV"})
                env.remove(QLatin1String(var));
            r.game = std::make_unique<QProcess>();
            r.game->setProcessEnvironment(env);
            r.game->setStandardOutputFile(QProcess::nullDevice());
            r.game->setStandardErrorFile(folder + QStringLiteral("/game.log"));
            r.game->start(QStringLiteral(MOKERO_EXE), {QStringLiteral("--data"), folder + QStringLiteral("/data")});
            r.since.start();
            runs.push_back(&r);
        }
        // Until each has played four times past its first sound (or, silent,
        // for as long as a game takes to begin its music, and more).
        for (bool waiting = true; waiting;) {
            waiting = false;
            for (Running* each : runs) {
                Running& r = *each;
                if (!r.recorder)
                    continue;
                const Pcm p = fromCapture(capture::readAll(r.capture));
                qsizetype first = -1;
                for (qsizetype k = 0; k < p.frames() && first < 0; ++k)
                    if (p.loudest(k) != 0)
                        first = k;
                const qsizetype playFrames = qsizetype(std::max(r.c->seconds, Bgm::kShortestLoopMs / 1000.0) * kRate);
                const bool enough = first >= 0 && p.frames() - first > std::max<qsizetype>(5 * playFrames, kRate / 2);
                if (enough || r.since.elapsed() > (r.c->plays ? 20000 : 3000)) {
                    // The recording first: the game's end cuts the music off.
                    for (QProcess* p : {r.recorder.get(), r.game.get()}) {
                        QElapsedTimer w; w.start();
                        p->kill();
                        p->waitForFinished(5000);
                    }
                    r.recorder.reset();
                    heard_[r.c->name].captured = fromCapture(capture::readAll(r.capture));
                } else {
                    waiting = true;
                }
            }
            QThread::msleep(50);
        }
    }

    // What is wrong with what was heard of a case that plays.
    static QStringList judge(const Case& c, const Heard& h, QString* gapsText)
    {
        // What the file holds, as sox decodes it: the tone's one run.
        int peak = 0;
        for (std::int16_t v : h.decoded.s)
            peak = std::max(peak, std::abs(int(v)));
        const int threshold = peak * 3 / 10;
        const auto fileRuns = soundRuns(h.decoded, threshold, c.rate / 1000);
        if (fileRuns.isEmpty())
            return {QStringLiteral("sox decoded silence")};
        const double fileDb = middleDb(h.decoded, fileRuns.front().first, fileRuns.back().second);
        const qsizetype fileSound = (fileRuns.back().second - fileRuns.front().first) * kRate / c.rate;
        // As long as written: sox decodes the filling of a codec's last
        // block too, which the file's fact chunk leaves out.
        const qsizetype written = std::lround(c.seconds * c.rate);
        const qsizetype period = (written * kRate + c.rate - 1) / c.rate;

        // The runs of sound heard, the last cut off by the capture's end. A
        // sound server's monitor may lose the start of a new stream (its sink
        // rewinds what it rendered ahead to mix the stream in, and the
        // monitor had already passed that on): the first run counts only
        // from its end on.
        auto runs = soundRuns(h.captured, threshold, kRate / 1000);
        if (!runs.isEmpty())
            runs.removeLast();
        if (runs.size() < 4)
            return {QStringLiteral("%1 runs of sound heard").arg(runs.size())};
        if (runs.front().first == 0)
            return {QStringLiteral("the capture began in the music")};
        QStringList problems, gaps;
        const qsizetype ramp = std::min<qsizetype>(kRate * WavStream::kRampMs / 1000, period / WavStream::kRampShareOfPlay);
        // A file shorter than the poll's shortest loop: plays may follow each
        // other at once (the audio thread reads ahead of the output and waits
        // for the restart) or after a silence of up to that loop and a buffer.
        const bool shortFile = c.seconds * 1000 < Bgm::kShortestLoopMs;
        const qsizetype longestGap = kRate * (shortFile ? Bgm::kShortestLoopMs + 45 : 25) / 1000;
        double own = 0;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const auto [b, e] = runs[i];
            // Whole plays, their ramps' outer parts below the threshold.
            const qsizetype n = shortFile ? std::max<qsizetype>(1, std::llround(double(e - b + 2 * ramp) / period)) : 1;
            const qsizetype sound = fileSound + (n - 1) * period;
            if (i > 0 && (e - b < sound - 2 * ramp - kRate / 1000 || e - b > sound + kRate / 1000))
                problems << QStringLiteral("run %1 lasts %2 frames, the file's sound %3").arg(i).arg(e - b).arg(fileSound);
            const double db = middleDb(h.captured, i > 0 ? b : std::max(b, e - fileSound), e);
            if (std::abs(db - fileDb) > 0.5)
                problems << QStringLiteral("run %1 at %2 dB, the file at %3 dB").arg(i).arg(db, 0, 'f', 2).arg(fileDb, 0, 'f', 2);
            own = std::max(own, largestStep(h.captured, b + (e - b) / 4, e - (e - b) / 4));
            if (i > 0) {
                // The silence since the last play, between its ramp's outer
                // part and this one's: at most 25 ms.
                const qsizetype gap = b - runs[i - 1].second - 2 * ramp * 37 / 100;
                gaps << QString::number(double(gap) * 1000 / kRate, 'f', 1);
                if (gap > longestGap)
                    problems << QStringLiteral("%1 ms of silence before run %2").arg(double(gap) * 1000 / kRate).arg(i);
                // One play's start to the next: the file's length.
                if (!shortFile && i > 1 && (b - runs[i - 1].first < period - kRate / 2000 || b - runs[i - 1].first > period + longestGap))
                    problems << QStringLiteral("play %1 begins %2 frames after the one before, the file is %3")
                                    .arg(i).arg(b - runs[i - 1].first).arg(period);
            }
        }
        const double step = largestStep(h.captured, runs.front().second - fileSound / 2, runs.back().second + 2 * ramp);
        if (step > own * 1.5 + 0.005)
            problems << QStringLiteral("a step of %1 % of full scale, the music's own %2 %").arg(step * 100).arg(own * 100);
        *gapsText = gaps.join(QStringLiteral(", "));
        return problems;
    }

private slots:
    void initTestCase()
    {
        if (!PulseServer::installed() || exe("sox").isEmpty())
            QSKIP("PulseAudio (pulseaudio, pactl, parec) or sox is not installed");
        QVERIFY(dir_.isValid());
        pulse_ = std::make_unique<PulseServer>(dir_.filePath(QStringLiteral("pulse")), kRate);
        QVERIFY2(pulse_->start(), "the PulseAudio daemon did not start");
        for (const Case& c : cases())
            prepare(c, dir_.filePath(QStringLiteral("case%1").arg(&c - &cases()[0])), heard_[c.name]);
        recordAll();
        for (std::size_t i = 0; i < cases().size(); i += kAtOnce)
            playAll(i, std::min(cases().size(), i + kAtOnce));
        // A busy machine holds up the game's poll or its audio thread now and
        // then (a late restart, a gap in the output): a case heard wrong is
        // played again, alone, twice at most. A fault of the game is heard
        // every time.
        for (std::size_t i = 0; i < cases().size(); ++i) {
            Heard& h = heard_[cases()[i].name];
            QString ignored;
            while (cases()[i].plays && h.problem.isEmpty() && h.tries < 3 && !judge(cases()[i], h, &ignored).isEmpty()) {
                ++h.tries;
                playAll(i, i + 1);
            }
        }
    }

    void heard_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(qPrintable(cases()[i].name)) << int(i);
    }
    void heard()
    {
        QFETCH(int, index);
        const Case& c = cases()[std::size_t(index)];
        const Heard& h = heard_[c.name];
        QVERIFY2(h.problem.isEmpty(), qPrintable(h.problem));
        const QString said = QString::fromUtf8(h.checkSaid).trimmed();
        if (!c.plays) {
            QVERIFY2(std::all_of(h.captured.s.begin(), h.captured.s.end(), [](std::int16_t v) { return v == 0; }),
                     "heard music the game must not play");
            QVERIFY2(h.checkStatus == 1 && said.contains(QStringLiteral("cannot play")), qPrintable(said));
            return;
        }
        QString gaps;
        const QStringList problems = judge(c, h, &gaps);
        qInfo("%s: silence at each restart %s ms (%d tries)", qPrintable(c.name), qPrintable(gaps), h.tries);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The checker says it plays; of a file too short to loop well, so.
        QVERIFY2(h.checkStatus == 0 && !said.contains(QStringLiteral("cannot play")), qPrintable(said));
        QCOMPARE(said.contains(QStringLiteral("loops with a silence")), c.seconds * 1000 < Bgm::kShortestLoopMs);
    }
};

QTEST_GUILESS_MAIN(TestMusicHeard)
#include "test_music_heard.moc"
