// WAV files made in the test: 16-bit PCM noise that never holds a zero
// sample, so that its samples can be found again in a capture of the output,
// where silence is all zeros; a steady tone whose every step is small, so
// that a click stands out; and IMA ADPCM of any length.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>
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

// A sine of `hz` at `level` of full scale that begins and ends at a peak:
// played as it is, each restart would jump by twice `level`.
inline QByteArray tonePcm(int frames, int channels, int rate, double hz, double level)
{
    QByteArray pcm(frames * channels * 2, Qt::Uninitialized);
    const double step = 2 * M_PI * hz / rate;
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(std::lrint(32767 * level * std::cos(step * i)));
        for (int c = 0; c < channels; ++c)
            qToLittleEndian(s, pcm.data() + 2 * (i * channels + c));
    }
    return pcm;
}

// A mono IMA ADPCM WAV of `blocks` blocks of 2041 samples each (1024 bytes),
// holding noise: any nibble is valid data.
inline QByteArray imaAdpcmWav(qsizetype blocks, int rate)
{
    constexpr int kBlock = 1024, kSamplesPerBlock = (kBlock - 4) * 2 + 1;
    const qsizetype data = blocks * kBlock;
    QByteArray w(60 + data, Qt::Uninitialized);
    char* h = w.data();
    auto u32 = [&](int at, std::uint32_t v) { qToLittleEndian(v, h + at); };
    auto u16 = [&](int at, std::uint16_t v) { qToLittleEndian(v, h + at); };
    std::memcpy(h, "RIFF", 4);
    u32(4, std::uint32_t(52 + data));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    u32(16, 20);
    u16(20, 0x11);  // IMA ADPCM
    u16(22, 1);
    u32(24, std::uint32_t(rate));
    u32(28, std::uint32_t(std::int64_t(rate) * kBlock / kSamplesPerBlock));
    u16(32, kBlock);
    u16(34, 4);
    u16(36, 2);
    u16(38, kSamplesPerBlock);
    std::memcpy(h + 40, "fact", 4);
    u32(44, 4);
    u32(48, std::uint32_t(blocks * kSamplesPerBlock));
    std::memcpy(h + 52, "data", 4);
    u32(56, std::uint32_t(data));
    std::uint32_t x = 7;
    for (qsizetype b = 0; b < blocks; ++b) {
        char* block = h + 60 + b * kBlock;
        std::memset(block, 0, 4);  // predictor 0, step index 0
        for (int i = 4; i < kBlock; ++i) {
            x = x * 1664525u + 1013904223u;
            block[i] = char(x >> 24);
        }
    }
    return w;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
