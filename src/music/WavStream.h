// One music file decoded as it plays: read from the file a little at a time
// (libsndfile), converted to the output's rate and channels (SDL's audio
// stream), and with its first and last few milliseconds ramped, so that a
// restart is heard as a breath instead of a click. Only a RIFF WAV file is
// ever handed to libsndfile's parsers. Memory does not grow with
// the file: a file of any length costs a few tens of kilobytes.
//
// Not tied to a device: the back end calls read() from its audio thread,
// tests and the fuzz target call it directly.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The output: 16-bit signed samples in the machine's byte order, interleaved.
struct AudioFormat {
    int rate = 48000;
    int channels = 2;
    bool operator==(const AudioFormat&) const = default;
};

class WavStream {
public:
    // Null when `file` holds no playable WAV sound; `why` then says why.
    static std::unique_ptr<WavStream> open(std::unique_ptr<QIODevice> file, AudioFormat out,
                                           QString* why = nullptr);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // Back to the first sample, opening the file anew where its codec
    // cannot seek (GSM 6.10); false when the file cannot be read again.
    bool rewind();
    AudioFormat output() const { return out_; }
    // Converts to another output from now on, from the first sample; false
    // (and nothing more to read) when that output cannot be made.
    bool setOutput(AudioFormat out);
    // Writes up to `frames` frames of the output format into `out`; fewer
    // only at the end of the play.
    int read(std::int16_t* out, int frames);
    bool atEnd() const { return ended_; }
    // The file's length, and how much of this play has been read, in ms.
    std::int64_t lengthMs() const;
    std::int64_t playedMs() const { return played_ * 1000 / out_.rate; }

    // The length of the ramp at each edge of a play, and the part of a
    // short play it may take at most: a file of a few milliseconds is not
    // faded away.
    static constexpr int kRampMs = 5;
    static constexpr int kRampShareOfPlay = 16;
    int rampFrames() const { return int(ramp_.size()); }

private:
    struct Impl;
    explicit WavStream(std::unique_ptr<Impl> impl, AudioFormat out);
    void makeRamp();
    bool reopen();
    void fill(int outFrames);
    void finish();
    void applyRamps(std::int16_t* out, int frames, std::int64_t leftAfter);

    std::unique_ptr<Impl> d_;
    AudioFormat out_;
    std::vector<float> ramp_;
    std::int64_t played_ = 0;      // output frames since the play began
    std::int64_t fileFrames_ = 0;  // frames read from the file in this play
    std::int64_t totalFrames_ = 0; // the play's length in output frames, once flushed
    bool flushed_ = false;     // the file's last frame is in the converter
    bool ended_ = false;
};
