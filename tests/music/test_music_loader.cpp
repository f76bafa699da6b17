// The way to the sound output the game loads after its first frame: what the
// music is asked before the back end is there reaches it in order once it
// is, and a back end that cannot be loaded leaves a silent game whose poll
// never restarts anything.
#include "MusicFakes.h"
#include "music/AudioLoader.h"
#include "music/Bgm.h"
#include "music/Mci.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMusicLoader : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString wav() const { return dir_.filePath(QStringLiteral("bgm.wav")); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QFile f(wav());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }

    // The game's start-up sends its commands before the back end is loaded:
    // the back end gets the file, the volume and the play once it is, and
    // from then on every command as it comes.
    void commandsWaitForTheBackEnd()
    {
        FakeAudio audio;
        auto deferred = std::make_unique<DeferredAudioBackend>([&] { return fakeBackend(audio); });
        DeferredAudioBackend& backend = *deferred;
        Mci mci(std::move(deferred));
        Bgm bgm(mci);
        bgm.BgmOpen(wav());
        bgm.BgmOn = true;
        bgm.BgmPlay();
        bgm.BgmMute(true);
        for (int i = 0; i < 3; ++i)
            bgm.BgmTimTimer();  // playing: nothing to restart
        QCOMPARE(audio.calls, QStringList{});
        backend.start();
        QCOMPARE(audio.calls, (QStringList{"open " + wav(), "play"}));
        audio.mode = AudioMode::Stopped;
        bgm.BgmTimTimer();
        QCOMPARE(audio.calls, (QStringList{"open " + wav(), "play", "seek start", "play from 0"}));
    }

    // Before the back end is there, the poll sees what it would: a restart
    // of a file that was seeked back waits too, and a missing file is
    // refused at once.
    void beforeStart_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("handedOver");
        const QString open = "open \"" + wav() + "\" alias MIDI";
        QTest::newRow("opened") << QStringList{open} << QByteArray("stopped") << QStringList{"open " + wav()};
        QTest::newRow("played") << QStringList{open, "play MIDI notify"} << QByteArray("playing")
                                << QStringList{"open " + wav(), "play"};
        QTest::newRow("played, then put back") << QStringList{open, "play MIDI notify", "seek MIDI to start"}
                                               << QByteArray("stopped") << QStringList{"open " + wav()};
        QTest::newRow("closed") << QStringList{open, "play MIDI notify", "close MIDI notify"} << QByteArray()
                                << QStringList{};
        QTest::newRow("missing file") << QStringList{"open \"" + dir_.filePath("none.wav") + "\" alias MIDI"}
                                      << QByteArray() << QStringList{};
    }
    void beforeStart()
    {
        QFETCH(QStringList, commands);
        QFETCH(QByteArray, status);
        QFETCH(QStringList, handedOver);
        FakeAudio audio;
        auto deferred = std::make_unique<DeferredAudioBackend>([&] { return fakeBackend(audio); });
        DeferredAudioBackend& backend = *deferred;
        Mci mci(std::move(deferred));
        for (const QString& c : commands)
            mci.sendString(c.toLocal8Bit().constData(), nullptr, 0, 0);
        char reply[16];
        mci.sendString("status MIDI mode", reply, 15, 0);
        QCOMPARE(QByteArray(reply), status);
        backend.start();
        QCOMPARE(audio.calls, handedOver);
    }

    // No back end (the module or a library it needs is missing): every
    // command fails quietly, and the status never reads stopped.
    void noBackEnd()
    {
        auto deferred = std::make_unique<DeferredAudioBackend>([] { return std::unique_ptr<AudioBackend>(); });
        DeferredAudioBackend& backend = *deferred;
        Mci mci(std::move(deferred));
        Bgm bgm(mci);
        bgm.BgmOpen(wav());
        bgm.BgmOn = true;
        bgm.BgmPlay();
        backend.start();
        char reply[16];
        mci.sendString("status MIDI mode", reply, 15, 0);
        QVERIFY(qstrncmp(reply, "stopped", 7) != 0);
        QVERIFY(mci.sendString("play MIDI from 0", nullptr, 0, 0) != 0);
    }

    // The module is looked for beside the executable: a folder without it,
    // or with a file of its name that is not a library, gives no back end.
    void moduleThatCannotBeLoaded()
    {
        QTemporaryDir empty;
        QVERIFY(!loadAudioModule(empty.path()));
        for (const char* name : {"libmokero-audio.so", "libmokero-audio.dll"}) {
            QFile f(empty.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a library");
        }
        QVERIFY(!loadAudioModule(empty.path()));
    }
};

QTEST_GUILESS_MAIN(TestMusicLoader)
#include "test_music_loader.moc"
