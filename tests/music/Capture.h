// Reading what the back end played, from a capture of its output (SDL's
// disk driver, or a sound server's monitor): where each play of a file lies,
// whether it was heard whole with its edges ramped, and the silences between.
// Captures are raw 16-bit stereo at the output's rate.
#pragma once

#include "music/Bgm.h"
#include "music/Mci.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace capture {

constexpr int kFrameBytes = 4;

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool silent(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

inline std::int16_t sample(const QByteArray& bytes, qsizetype frame, int channel)
{
    return qFromLittleEndian<std::int16_t>(bytes.constData() + frame * kFrameBytes + 2 * channel);
}

inline qsizetype frames(const QByteArray& bytes) { return bytes.size() / kFrameBytes; }

// The first frame that is not silence, or -1.
inline qsizetype firstSound(const QByteArray& capture)
{
    for (qsizetype k = 0; k < frames(capture); ++k)
        if (sample(capture, k, 0) != 0 || sample(capture, k, 1) != 0)
            return k;
    return -1;
}

// The runs of silence of at least `least` frames from `from` on, as
// [begin, end) in frames; the last may run to the end of the capture.
inline QList<std::pair<qsizetype, qsizetype>> silences(const QByteArray& capture, qsizetype from, qsizetype least)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    qsizetype begin = -1;
    for (qsizetype k = from; k <= frames(capture); ++k) {
        const bool quiet = k < frames(capture) && sample(capture, k, 0) == 0 && sample(capture, k, 1) == 0;
        if (quiet && begin < 0)
            begin = k;
        if (!quiet && begin >= 0) {
            if (k - begin >= least)
                out.append({begin, k});
            begin = -1;
        }
    }
    return out;
}

// Where each copy of `part` begins in `capture`, in frames.
inline QList<qsizetype> copiesOf(const QByteArray& part, const QByteArray& capture)
{
    QList<qsizetype> at;
    for (qsizetype i = capture.indexOf(part); i >= 0; i = capture.indexOf(part, i + 1)) {
        if (i % kFrameBytes == 0) {
            at << i / kFrameBytes;
            i += part.size() - 1;
        }
    }
    return at;
}

// The plays of `pcm` (the file at the output's format) found whole in
// `capture`: each play's middle is the file's own samples, and its first and
// last `ramp` frames a fade of the file's. Returns where each play begins;
// `problems` says what is wrong with any of them.
inline QList<qsizetype> plays(const QByteArray& pcm, const QByteArray& capture, int ramp, QStringList* problems)
{
    const qsizetype n = frames(pcm);
    const QByteArray middle = pcm.mid(ramp * kFrameBytes, (n - 2 * ramp) * kFrameBytes);
    QList<qsizetype> starts;
    for (qsizetype at : copiesOf(middle, capture)) {
        const qsizetype start = at - ramp;
        if (start < 0 || start + n > frames(capture))
            continue;  // cut off by the capture's start or end
        // Each edge frame is the file's, faded: never louder, never of the
        // other sign, and over the whole edge clearly there (a raised cosine
        // keeps about half of it).
        for (const auto& [from, what] : {std::pair{qsizetype(0), "first"}, std::pair{n - ramp, "last"}}) {
            double heard = 0, file = 0;
            for (qsizetype k = from; k < from + ramp; ++k) {
                for (int c = 0; c < 2; ++c) {
                    const int want = sample(pcm, k, c), got = sample(capture, start + k, c);
                    if (std::abs(got) > std::abs(want) + 1 || (got != 0 && (got < 0) != (want < 0)))
                        *problems << QStringLiteral("play at %1: frame %2 is %3, the file's %4")
                                         .arg(start).arg(k).arg(got).arg(want);
                    heard += std::abs(got);
                    file += std::abs(want);
                }
            }
            if (heard < 0.3 * file)
                *problems << QStringLiteral("play at %1: its %2 frames are missing").arg(start).arg(QLatin1String(what));
        }
        // Faded to almost nothing at the very edges.
        for (qsizetype k : {qsizetype(0), n - 1})
            for (int c = 0; c < 2; ++c)
                if (std::abs(sample(capture, start + k, c)) > 0.02 * 32768)
                    *problems << QStringLiteral("play at %1: edge frame %2 is %3").arg(start).arg(k).arg(sample(capture, start + k, c));
        starts << start;
    }
    return starts;
}

// The silences between consecutive plays, in ms; a problem for anything
// but silence there. Plays with another between them that was not heard
// whole (an output held up by a busy machine) are not a restart to judge.
inline QList<double> gaps(const QList<qsizetype>& starts, qsizetype n, const QByteArray& capture, int rate,
                          QStringList* problems)
{
    QList<double> out;
    for (qsizetype i = 1; i < starts.size(); ++i) {
        if (starts[i] - starts[i - 1] >= 2 * n)
            continue;
        const qsizetype end = starts[i - 1] + n;
        if (end > starts[i]) {
            *problems << QStringLiteral("plays at %1 and %2 overlap").arg(starts[i - 1]).arg(starts[i]);
            continue;
        }
        if (!silent(QByteArrayView(capture).sliced(end * kFrameBytes, (starts[i] - end) * kFrameBytes)))
            *problems << QStringLiteral("sound between the plays at %1 and %2").arg(starts[i - 1]).arg(starts[i]);
        out << double(starts[i] - end) * 1000.0 / rate;
    }
    return out;
}

// The largest change from one frame to the next over [from, to), in
// fractions of full scale.
inline double largestStep(const QByteArray& capture, qsizetype from, qsizetype to)
{
    int most = 0;
    for (qsizetype k = std::max<qsizetype>(from, 1); k < std::min(to, frames(capture)); ++k)
        for (int c = 0; c < 2; ++c)
            most = std::max(most, std::abs(sample(capture, k, c) - sample(capture, k - 1, c)));
    return most / 32768.0;
}

inline QByteArray openCommand(const QString& file)
{
    return "open \"" + QFile::encodeName(file) + "\" alias MIDI";
}

// Polls the status until it reads stopped; false after `timeoutMs`.
inline bool waitUntilStopped(Mci& mci, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    do {
        char reply[16];
        if (mci.sendString("status MIDI mode", reply, 15, 0) == 0 && qstrcmp(reply, "stopped") == 0)
            return true;
        QThread::msleep(1);
    } while (t.elapsed() < timeoutMs);
    return false;
}

// The game's 1 ms music poll in a real event loop (QTest::qWait would sleep
// between its passes and miss ticks), until `done` holds or `timeoutMs`;
// it rests as long as each tick says it may, as the game's does. `done` is
// asked every 10 ms. True when it held.
inline bool poll(Bgm& bgm, const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer tick, check, rest;
    tick.setTimerType(Qt::PreciseTimer);
    rest.setTimerType(Qt::PreciseTimer);
    rest.setSingleShot(true);
    bool held = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (const int ms = bgm.BgmTimTimer(); ms >= 2) {
            tick.stop();
            rest.start(ms);
        }
    });
    QObject::connect(&rest, &QTimer::timeout, &loop, [&] { tick.start(1); });
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    tick.start(1);
    check.start(10);
    loop.exec();
    return held;
}

}  // namespace capture
