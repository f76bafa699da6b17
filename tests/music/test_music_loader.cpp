// The way to the sound output the game loads at run time: the back end is
// made at the music's first command, once, and one that cannot be loaded
// leaves a silent game whose poll never restarts anything.
#include "MusicFakes.h"
#include "music/AudioLoader.h"
#include "music/Bgm.h"
#include "music/Mci.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMusicLoader : public QObject {
    Q_OBJECT

private slots:
    // The poll runs from the window's creation, the music's commands come
    // after its first frame: the back end is made at the first of them.
    void madeAtTheFirstCommand()
    {
        FakeAudio audio;
        int made = 0;
        Mci mci(std::make_unique<LazyAudioBackend>([&] {
            ++made;
            return fakeBackend(audio);
        }));
        Bgm bgm(mci);
        for (int i = 0; i < 3; ++i)
            bgm.BgmTimTimer();
        QCOMPARE(made, 0);
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        bgm.BgmPlay();
        audio.mode = AudioMode::Stopped;
        bgm.BgmTimTimer();
        QCOMPARE(made, 1);
        QCOMPARE(audio.calls, (QStringList{"open /g/bgm.wav", "play", "seek start", "play from 0"}));
    }

    // No back end (the module or a library it needs is missing): every
    // command fails quietly, and the status never reads stopped.
    void noBackEnd()
    {
        int tries = 0;
        Mci mci(std::make_unique<LazyAudioBackend>([&] {
            ++tries;
            return std::unique_ptr<AudioBackend>();
        }));
        Bgm bgm(mci);
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        bgm.BgmPlay();
        char reply[16];
        mci.sendString("status MIDI mode", reply, 15, 0);
        QVERIFY(qstrncmp(reply, "stopped", 7) != 0);
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        QCOMPARE(tries, 1);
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

    // A module cut short, as an interrupted copy leaves it, is no back end
    // (the loader would read past its end: a crash, not an error); whole, it
    // is one.
    void moduleCutShort()
    {
        QFile built(QStringLiteral(MOKERO_AUDIO_MODULE));
        QVERIFY(built.open(QIODevice::ReadOnly));
        const QByteArray whole = built.readAll();
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("libmokero-audio.so"));
        for (qsizetype cut : {qsizetype(1024), qsizetype(8192), qsizetype(20000), qsizetype(36000),
                              whole.size() / 2, whole.size() - 1}) {
            QFile::remove(copy);
            QFile f(copy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(whole.left(cut));
            f.close();
            QVERIFY2(!loadAudioModule(dir.path()), qPrintable(QString::number(cut)));
        }
        QFile::remove(copy);
        QVERIFY(QFile::copy(built.fileName(), copy));
        QVERIFY(loadAudioModule(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestMusicLoader)
#include "test_music_loader.moc"
