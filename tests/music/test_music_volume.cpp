// Muting: the "setaudio" command reaches the back end with its level or is
// refused, and the music loop mutes without stopping its poll.
#include "MusicFakes.h"
#include "music/Bgm.h"
#include "music/Mci.h"

#include <QTest>

namespace {

// A back end that can change its loudness, and remembers every level set.
class VolumeBackend final : public AudioBackend {
public:
    explicit VolumeBackend(QList<int>& levels) : levels_(levels) {}
    bool open(std::string_view) override { return true; }
    void close() override {}
    bool play(std::optional<std::uint32_t>) override { return true; }
    void seekToStart() override {}
    AudioMode mode() override { return AudioMode::Playing; }
    bool setVolume(std::uint32_t perMille) override
    {
        levels_ << int(perMille);
        return true;
    }

private:
    QList<int>& levels_;
};

const char* const kOpen = "open \"/g/bgm.wav\" alias MIDI";

}  // namespace

class TestMusicVolume : public QObject {
    Q_OBJECT

private slots:
    void setaudio_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<std::uint32_t>("result");
        QTest::addColumn<QList<int>>("levels");
        const auto ok = code(MciError::None);
        const auto unknown = code(MciError::UnknownCommand);
        QTest::newRow("silent") << QByteArray("setaudio MIDI volume to 0") << ok << QList<int>{0};
        QTest::newRow("full, in any case, notify")
            << QByteArray("SETAUDIO midi Volume TO 1000 notify") << ok << QList<int>{1000};
        QTest::newRow("half") << QByteArray("setaudio MIDI volume to 500") << ok << QList<int>{500};
        for (const char* bad : {"setaudio MIDI volume to 1001", "setaudio MIDI volume 500", "setaudio MIDI volume to",
                                "setaudio MIDI volume to -1", "setaudio MIDI volume to 5x", "setaudio MIDI",
                                "setaudio MIDI volume to 0 volume to 1", "setaudio MIDI bass to 0"})
            QTest::newRow(bad) << QByteArray(bad) << unknown << QList<int>{};
        QTest::newRow("another alias") << QByteArray("setaudio BGM volume to 0") << code(MciError::NotOpen)
                                       << QList<int>{};
    }
    void setaudio()
    {
        QFETCH(QByteArray, command);
        QFETCH(std::uint32_t, result);
        QFETCH(QList<int>, levels);
        QList<int> got;
        Mci mci(std::make_unique<VolumeBackend>(got));
        QCOMPARE(mci.sendString(kOpen, nullptr, 0, 0), code(MciError::None));
        QCOMPARE(mci.sendString(command.constData(), nullptr, 0, 0), result);
        QCOMPARE(got, levels);
    }

    // A back end without a volume of its own refuses, and nothing else changes.
    void backendWithoutVolume()
    {
        FakeAudio audio;
        Mci mci(fakeBackend(audio));
        mci.sendString(kOpen, nullptr, 0, 0);
        QCOMPARE(mci.sendString("setaudio MIDI volume to 0", nullptr, 0, 0), code(MciError::Refused));
        QCOMPARE(audio.calls, QStringList{"open /g/bgm.wav"});
    }

    // Muted, the poll goes on restarting the music, so it stays in step and
    // comes back where it would have been.
    void muteKeepsThePoll()
    {
        ScriptedMci mci;
        Bgm bgm(mci);
        bgm.BgmOn = true;
        bgm.BgmMute(true);
        QVERIFY(bgm.muted());
        mci.statusReply = "stopped";
        bgm.BgmTimTimer();
        bgm.BgmMute(false);
        QVERIFY(!bgm.muted());
        QCOMPARE(mci.texts(), (QList<QByteArray>{"setaudio MIDI volume to 0", "status MIDI mode",
                                                 "seek MIDI to start", "play MIDI from 0",
                                                 "setaudio MIDI volume to 1000"}));
    }
};

QTEST_MAIN(TestMusicVolume)
#include "test_music_volume.moc"
