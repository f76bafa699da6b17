// Small WAV files made in the test: 16-bit PCM noise that never holds a
// zero sample, so that its samples can be found again in a capture of the
// output, where silence is all zeros.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>

// The sample data of `frames` frames of noise.
inline QByteArray noisePcm(int frames, int channels, std::uint32_t seed)
{
    QByteArray pcm(frames * channels * 2, Qt::Uninitialized);
    std::uint32_t x = seed;
    for (int i = 0; i < frames * channels; ++i) {
        x = x * 1664525u + 1013904223u;
        auto s = static_cast<std::int16_t>(x >> 16);
        if (s == 0)
            s = 1;
        qToLittleEndian(s, pcm.data() + 2 * i);
    }
    return pcm;
}

// A canonical 16-bit PCM WAV: the 44-byte header and `pcm`.
inline QByteArray wavFile(const QByteArray& pcm, int rate, int channels)
{
    QByteArray w(44, '\0');
    char* h = w.data();
    auto u32 = [&](int at, std::uint32_t v) { qToLittleEndian(v, h + at); };
    auto u16 = [&](int at, std::uint16_t v) { qToLittleEndian(v, h + at); };
    std::memcpy(h, "RIFF", 4);
    u32(4, std::uint32_t(36 + pcm.size()));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    u32(16, 16);
    u16(20, 1);
    u16(22, std::uint16_t(channels));
    u32(24, std::uint32_t(rate));
    u32(28, std::uint32_t(rate * channels * 2));
    u16(32, std::uint16_t(channels * 2));
    u16(34, 16);
    std::memcpy(h + 36, "data", 4);
    u32(40, std::uint32_t(pcm.size()));
    return w + pcm;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
