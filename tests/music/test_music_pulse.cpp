// The real back end through a real sound server, as on a Debian desktop: a
// PulseAudio daemon the test starts itself, with a null sink whose output is
// recorded from its monitor. The loop is heard again and again without a
// click at the seam, and when the server dies and comes back, so does the
// music. Skipped where PulseAudio is not installed.
#include "Capture.h"
#include "PulseServer.h"
#include "WavFixture.h"
#include "music/Bgm.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"
#include "music/WavStream.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// The sink's rate, which the back end takes for its own: the server then
// passes the samples through as they are, and the recording holds them.
constexpr int kRate = 48000;
constexpr int kRamp = kRate * WavStream::kRampMs / 1000;

}  // namespace

class TestMusicPulse : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<PulseServer> pulse_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        if (!PulseServer::installed())
            QSKIP("PulseAudio (pulseaudio, pactl, parec) is not installed");
        QVERIFY(dir_.isValid());
        pulse_ = std::make_unique<PulseServer>(dir_.filePath(QStringLiteral("pulse")), kRate);
        QVERIFY2(pulse_->start(), "the PulseAudio daemon did not start");
        pulse_->useInThisProcess();
    }

    // A tone that begins and ends at its peak, looped by the game's poll:
    // heard at least four times, each play whole, the seam a fade with a
    // short silence and no step bigger than the tone's own.
    void loopsWithoutAClick()
    {
        const QByteArray tone = tonePcm(kRate * 3 / 10 + 37, 2, kRate, 110, 0.5);
        const QString wav = path(QStringLiteral("tone.wav"));
        QVERIFY(writeFile(wav, wavFile(tone, kRate, 2)));
        const QString recording = path(QStringLiteral("tone.raw"));
        QVERIFY(pulse_->record(recording));
        {
            Mci mci(makeSdlAudioBackend());
            Bgm bgm(mci);
            bgm.BgmOpen(wav);
            bgm.BgmOn = true;
            bgm.BgmPlay();
            // Until five plays are heard whole: on a busy machine the
            // output may be held up in the middle of one.
            capture::poll(bgm, [&] {
                QStringList ignored;
                return QFileInfo(recording).size() > 6 * tone.size()
                       && capture::plays(tone, capture::readAll(recording), kRamp, &ignored).size() >= 5;
            }, 20000);
        }
        pulse_->stopRecording();
        const QByteArray out = capture::readAll(recording);
        QStringList problems;
        const QList<qsizetype> at = capture::plays(tone, out, kRamp, &problems);
        QVERIFY2(at.size() >= 4, qPrintable(QStringLiteral("%1 plays heard whole").arg(at.size())));
        const QList<double> gaps = capture::gaps(at, capture::frames(tone), out, kRate, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(!gaps.isEmpty());
        QStringList text;
        for (double g : gaps)
            text << QString::number(g, 'f', 1);
        qInfo("silence at each restart: %s ms", qPrintable(text.join(QStringLiteral(", "))));
        // The restart follows at once unless the poll was held up (a busy
        // machine), and then at a later buffer.
        QVERIFY2(*std::min_element(gaps.begin(), gaps.end()) < 25, qPrintable(text.join(QStringLiteral(", "))));
        // A 110 Hz tone at half scale steps by 0.7 % of full scale; a hard
        // cut at the seam would step by up to 50 %. Taken over every play
        // heard whole and every seam between two of them.
        const qsizetype n = capture::frames(tone);
        double step = 0;
        for (qsizetype i = 0; i < at.size(); ++i) {
            const bool seam = i + 1 < at.size() && at[i + 1] - at[i] < 2 * n;
            step = std::max(step, capture::largestStep(out, at[i], seam ? at[i + 1] + kRamp : at[i] + n));
        }
        QVERIFY2(step < 0.02, qPrintable(QStringLiteral("a step of %1 % of full scale").arg(step * 100)));
    }

    // The music fades in at its very first sample, and M's mute and unmute
    // glide as the seam does: nowhere does the sound step by more than the
    // tone's own step, and between them the music is silent.
    void firstPlayAndMuteGlide()
    {
        const QByteArray tone = tonePcm(kRate * 2, 2, kRate, 110, 0.5);
        const QString wav = path(QStringLiteral("long.wav"));
        QVERIFY(writeFile(wav, wavFile(tone, kRate, 2)));
        const QString recording = path(QStringLiteral("mute.raw"));
        QVERIFY(pulse_->record(recording));
        // The music begins once the recording is under way: its first
        // samples are in the capture.
        QVERIFY(pulse_->waitForRecorded(recording, kRate / 10));
        auto heardMs = [&] {
            const QByteArray out = capture::readAll(recording);
            const qsizetype first = capture::firstSound(out);
            return first < 0 ? 0 : (capture::frames(out) - first) * 1000 / kRate;
        };
        {
            Mci mci(makeSdlAudioBackend());
            Bgm bgm(mci);
            bgm.BgmOpen(wav);
            bgm.BgmOn = true;
            bgm.BgmPlay();
            QVERIFY(capture::poll(bgm, [&] { return heardMs() > 300; }, 10000));
            bgm.BgmMute(true);
            const qint64 muted = heardMs();
            QVERIFY(capture::poll(bgm, [&] { return heardMs() > muted + 400; }, 10000));
            bgm.BgmMute(false);
            const qint64 back = heardMs();
            QVERIFY(capture::poll(bgm, [&] { return heardMs() > back + 300; }, 10000));
            pulse_->stopRecording();  // before the close cuts the music off
        }
        const QByteArray out = capture::readAll(recording);
        const qsizetype first = capture::firstSound(out);
        QVERIFY(first > 0);
        const double onset = capture::largestStep(out, first - 1, first + kRamp);
        QVERIFY2(onset < 0.02, qPrintable(QStringLiteral("the first play steps by %1 % of full scale").arg(onset * 100)));
        const double step = capture::largestStep(out, first - 1, capture::frames(out));
        QVERIFY2(step < 0.02, qPrintable(QStringLiteral("a step of %1 % of full scale").arg(step * 100)));
        // Muted for a while in the middle, and heard again after it.
        const QList<std::pair<qsizetype, qsizetype>> silences = capture::silences(out, first, kRate / 10);
        QVERIFY2(silences.size() == 1 && silences[0].second < capture::frames(out) - kRate / 10,
                 qPrintable(QStringLiteral("%1 silences").arg(silences.size())));
    }

    // The server dies while the music plays and is started again: the back
    // end opens a new stream on its own, and the loop is heard again within
    // a few seconds, the game's poll going on all the while.
    void comesBackAfterTheServerRestarts()
    {
        const QByteArray noise = noisePcm(kRate / 4 + 11, 2, 21);
        const QString wav = path(QStringLiteral("noise.wav"));
        QVERIFY(writeFile(wav, wavFile(noise, kRate, 2)));
        const QString before = path(QStringLiteral("before.raw")), after = path(QStringLiteral("after.raw"));
        Mci mci(makeSdlAudioBackend());
        Bgm bgm(mci);
        bgm.BgmOpen(wav);
        bgm.BgmOn = true;
        bgm.BgmPlay();
        QVERIFY(pulse_->record(before));
        auto heard = [&](const QString& file, int times) {
            QStringList ignored;
            return capture::plays(noise, capture::readAll(file), kRamp, &ignored).size() >= times;
        };
        QVERIFY2(capture::poll(bgm, [&] { return heard(before, 2); }, 10000), "not heard before the restart");
        pulse_->stopRecording();
        pulse_->kill();
        // Some ticks with no server at all.
        capture::poll(bgm, [] { return false; }, 300);
        QVERIFY2(pulse_->start(), "the PulseAudio daemon did not start again");
        QVERIFY(pulse_->record(after));
        QVERIFY2(capture::poll(bgm, [&] { return heard(after, 2); }, 10000), "not heard after the restart");
    }
};

QTEST_GUILESS_MAIN(TestMusicPulse)
#include "test_music_pulse.moc"
