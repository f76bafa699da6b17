#include "music/Bgm.h"

#include "music/Mci.h"

#include <QByteArray>
#include <cstring>

void Bgm::BgmOpen(const QString& path)
{
    mci_.sendString("close MIDI notify", nullptr, 0, 0);
    const QByteArray open = "open \"" + path.toLocal8Bit() + "\" alias MIDI";
    mci_.sendString(open.constData(), nullptr, 0, 0);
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

void Bgm::BgmTimTimer()
{
    // Runs a thousand times a second: the buffer lives on the stack.
    char reply[17];
    std::memset(reply, ' ', 16);
    reply[16] = '\0';
    mci_.sendString("status MIDI mode", reply, 15, 0);

    static constexpr char kStopped[] = "STOPPED";
    bool stopped = true;
    for (int i = 0; i < 7; ++i) {
        char c = reply[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        stopped = stopped && c == kStopped[i];
    }
    if (stopped && BgmOn) {
        mci_.sendString("seek MIDI to start", nullptr, 0, 0);
        mci_.sendString("play MIDI from 0", nullptr, 0, 0);
    }
}
