#include "music/Bgm.h"

#include "music/Mci.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

void Bgm::BgmOpen(const QString& path)
{
    mci_.sendString("close MIDI notify", nullptr, 0, 0);
    const QByteArray open = "open \"" + path.toLocal8Bit() + "\" alias MIDI";
    mci_.sendString(open.constData(), nullptr, 0, 0);
    opened_ = true;
}

void Bgm::BgmPlay()
{
    if (BgmOn)
        mci_.sendString("play MIDI notify", nullptr, 0, 0);
}

void Bgm::BgmMute(bool muted)
{
    muted_ = muted;
    mci_.sendString(muted ? "setaudio MIDI volume to 0" : "setaudio MIDI volume to 1000", nullptr, 0, 0);
}

namespace {

// The reply begins with `word` (upper case), in any letter case.
bool begins(const char* reply, const char* word)
{
    for (; *word; ++reply, ++word) {
        char c = *reply;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != *word)
            return false;
    }
    return true;
}

}  // namespace

int Bgm::BgmTimTimer()
{
    // Runs every millisecond near the end of a play: the buffers live on the
    // stack.
    char reply[17];
    std::memset(reply, ' ', 16);
    reply[16] = '\0';
    const std::uint32_t result = mci_.sendString("status MIDI mode", reply, 15, 0);

    if (begins(reply, "STOPPED") && BgmOn) {
        mci_.sendString("seek MIDI to start", nullptr, 0, 0);
        mci_.sendString("play MIDI from 0", nullptr, 0, 0);
        return kShortestLoopMs;
    }
    if (begins(reply, "PLAYING"))
        return quietMs();
    // No music open, or no sound output, once the game has opened it: only
    // its own commands could change that, not the passing of time.
    if (opened_ && (result == code(MciError::NotOpen) || begins(reply, "NOT READY")))
        return kQuietAtMostMs;
    return 0;
}

long long Bgm::statusNumber(const char* command)
{
    char reply[17] = {};
    if (mci_.sendString(command, reply, 15, 0) != 0)
        return -1;
    std::uint32_t n = 0;
    const char* end = reply + std::strlen(reply);
    const auto [ptr, ec] = std::from_chars(reply, end, n);
    if (ec != std::errc() || ptr != end || ptr == reply)
        return -1;
    return n;
}

int Bgm::quietMs()
{
    const long long position = statusNumber("status MIDI position");
    const long long length = statusNumber("status MIDI length");
    if (position < 0 || length < 0)
        return 0;
    return int(std::clamp(length - position - kQuietBeforeEndMs, 0LL, static_cast<long long>(kQuietAtMostMs)));
}
