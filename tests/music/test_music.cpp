// The music loop and the command layer under it, against recording fakes:
// which texts the loop sends and when, and what each command text makes the
// back end do.
#include "AllocationCount.h"
#include "MusicFakes.h"
#include "music/Bgm.h"
#include "music/Mci.h"

#include <QTest>

// Command texts go in through sendString, and the fakes record what comes out: FakeAudio lists the
// back end's calls under a real Mci, while ScriptedMci keeps the texts a Bgm sends and hands back
// scripted replies. The loop tests set up a Bgm through BgmOpen, BgmOn and BgmPlay, then call
// BgmTimTimer by hand in place of a timer and check the texts sent or the rest in milliseconds it
// returns. Where a slot has a partner ending in _data, QTest runs it once per row of that table.
// Registering AudioMode with Qt's meta types lets it serve as a table column.
Q_DECLARE_METATYPE(AudioMode)

namespace {

// The reply buffer the poll passes: 16 spaces and the end mark.
const QByteArray kFreshBuffer(16, ' ');

// The expected record of a command sent for its effect alone; a reply buffer or callback passed
// along with it would fail the comparison.
SentCommand noReply(const char* text) { return SentCommand{text, false, 0, {}, 0}; }
// The poll's question of where the play stands ("position" or "length").
SentCommand where(const char* item)
{
    // Unlike the mode query, whose buffer arrives filled with spaces, these two questions must
    // arrive with 16 zero bytes. The length 15 keeps the last byte out of the callee's reach.
    return SentCommand{QByteArray("status MIDI ") + item, true, 15, QByteArray(16, '\0'), 0};
}

}  // namespace

// QCOMPARE needs this to compare lists of sent commands. The buffer's content on entry counts too,
// so a poll that passed a buffer still holding the previous answer would not match.
bool operator==(const SentCommand& a, const SentCommand& b)
{
    return a.text == b.text && a.hasReply == b.hasReply && a.replyLength == b.replyLength
           && a.replyOnEntry == b.replyOnEntry && a.callback == b.callback;
}

namespace QTest {
// QTest prints the first differing command of a list through this.
template <> char* toString(const SentCommand& c)
{
    // QTest releases the text with delete[], so it has to be a qstrdup copy; a pointer into the
    // temporary QByteArray would dangle.
    return qstrdup(QByteArray(c.text + (c.hasReply ? " [reply " + QByteArray::number(c.replyLength) + ": \""
                                                       + c.replyOnEntry + "\"]"
                                                 : QByteArray(" [no reply]"))
                              + (c.callback ? " [callback]" : ""))
                       .constData());
}
}  // namespace QTest

// Tests that need them declare the fake back end, the layer and the loop as locals in that order,
// so that each is destroyed before the object it works on.
class TestMusic : public QObject {
    Q_OBJECT

    // Sends each command in turn; the last one's result and reply are
    // returned.
    struct Outcome {
        std::uint32_t result = 0;
        QByteArray reply;
    };
    // Earlier results are dropped, so a row that cares about an earlier command has to show its
    // effect through the recorded calls or the last result.
    static Outcome sendAll(Mci& mci, const QStringList& commands)
    {
        Outcome out;
        for (const QString& c : commands) {
            char reply[16];
            // A fresh fill for each command keeps an earlier reply from passing for the last one.
            // If the layer wrote nothing, the reply would read as 15 '#' and fail against an
            // expected empty text.
            std::memset(reply, '#', sizeof reply);
            out.result = mci.sendString(c.toUtf8().constData(), reply, 15, 0);
            // The bound of 15 stops the scan inside the buffer even when no end mark was written.
            out.reply = QByteArray(reply, qstrnlen(reply, 15));
        }
        return out;
    }

private slots:
    // ---- the command layer ----

    void commands_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<AudioMode>("mode");
        // "open" and "play" make the back end refuse that call. "where" refuses nothing: it gives
        // the back end a position and a length to report, which are otherwise left unset.
        QTest::addColumn<QString>("refuse");
        // The back end's calls in order. A refused call is listed too, since it did reach the back
        // end.
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<MciError>("result");
        QTest::addColumn<QByteArray>("reply");

        const QString open = QStringLiteral("open \"/g/bgm.wav\" alias MIDI");
        const QStringList opened{QStringLiteral("open /g/bgm.wav")};
        const auto S = AudioMode::Stopped;

        // The back end must get the path without its quotes, with the spaces and non-Latin letters
        // intact.
        QTest::newRow("quoted path with spaces and Japanese")
            << QStringList{QStringLiteral("open \"/home/研究 者/もけろ さん/bgm.wav\" alias MIDI")} << S << ""
            << QStringList{QStringLiteral("open /home/研究 者/もけろ さん/bgm.wav")} << MciError::None << QByteArray();
        QTest::newRow("bare path") << QStringList{"open /g/bgm.wav alias MIDI"} << S << "" << opened << MciError::None
                         << QByteArray();
        // The quote that follows the first one does not end the path: the inner pair around x has
        // to survive.
        QTest::newRow("a quote inside the path")
            << QStringList{"open \"/g/\"x\"/bgm.wav\" alias MIDI"} << S << ""
            << QStringList{"open /g/\"x\"/bgm.wav"} << MciError::None << QByteArray();
        // A quote followed by a space does not end the path either, so the parser cannot stop at
        // the first such pair.
        QTest::newRow("a quote and a space inside the path")
            << QStringList{"open \"/g/say \" hi/bgm.wav\" alias MIDI"} << S << ""
            << QStringList{"open /g/say \" hi/bgm.wav"} << MciError::None << QByteArray();
        // The attempt is recorded, but a failed open must not claim the alias, so the status query
        // finds nothing open.
        QTest::newRow("open fails") << QStringList{open, "status MIDI mode"} << S << "open" << opened << MciError::NotOpen
                          << QByteArray();
        // The second open is turned down before it reaches the back end, which is why one open is
        // listed and not two.
        QTest::newRow("alias in use") << QStringList{open, open} << S << "" << opened << MciError::AlreadyOpen
                            << QByteArray();
        // The word notify is accepted but leaves no trace in the back end's call.
        QTest::newRow("play notify") << QStringList{open, "play MIDI notify"} << S << ""
                           << (opened + QStringList{"play"}) << MciError::None << QByteArray();
        QTest::newRow("play from 0") << QStringList{open, "play MIDI from 0"} << S << ""
                           << (opened + QStringList{"play from 0"}) << MciError::None << QByteArray();
        QTest::newRow("play from, notify after") << QStringList{open, "play MIDI from 1500 notify"} << S << ""
                                       << (opened + QStringList{"play from 1500"}) << MciError::None
                                       << QByteArray();
        QTest::newRow("play refused") << QStringList{open, "play MIDI"} << S << "play"
                            << (opened + QStringList{"play"}) << MciError::Refused << QByteArray();
        QTest::newRow("seek to start") << QStringList{open, "seek MIDI to start notify"} << S << ""
                             << (opened + QStringList{"seek start"}) << MciError::None << QByteArray();
        // The compared result is that of the status query, which shows that the close really
        // released the alias.
        QTest::newRow("close, then the alias is free")
            << QStringList{open, "close MIDI notify", "status MIDI mode"} << S << ""
            << (opened + QStringList{"close"}) << MciError::NotOpen << QByteArray();
        QTest::newRow("close with nothing open") << QStringList{"close MIDI notify"} << S << "" << QStringList{}
                                       << MciError::NotOpen << QByteArray();
        QTest::newRow("status stopped") << QStringList{open, "status MIDI mode"} << S << "" << opened << MciError::None
                              << QByteArray("stopped");
        QTest::newRow("status playing") << QStringList{open, "status MIDI mode"} << AudioMode::Playing << "" << opened
                              << MciError::None << QByteArray("playing");
        QTest::newRow("status paused") << QStringList{open, "status MIDI mode"} << AudioMode::Paused << "" << opened
                             << MciError::None << QByteArray("paused");
        QTest::newRow("status not ready") << QStringList{open, "status MIDI mode"} << AudioMode::NotReady << "" << opened
                                << MciError::None << QByteArray("not ready");
        // Where the play stands and the file's length, as the back end says.
        QTest::newRow("status position") << QStringList{open, "status MIDI position"} << AudioMode::Playing << "where"
                               << opened << MciError::None << QByteArray("1234");
        // 4294967295 is the largest unsigned 32-bit value, so a signed conversion on the way would
        // show up as a negative number.
        QTest::newRow("status length") << QStringList{open, "status MIDI length notify"} << S << "where" << opened
                             << MciError::None << QByteArray("4294967295");
        // With no "where" the fake has no position to give; that becomes an error with an empty
        // reply, not a made-up 0.
        QTest::newRow("a position the back end cannot tell") << QStringList{open, "status MIDI position"} << S << ""
                                                   << opened << MciError::Refused << QByteArray();
        QTest::newRow("keywords and alias in any case") << QStringList{open, "STATUS midi Mode"} << S << "" << opened
                                              << MciError::None << QByteArray("stopped");
        QTest::newRow("tabs and extra spaces") << QStringList{open, "  play\tMIDI   from  0 "} << S << ""
                                     << (opened + QStringList{"play from 0"}) << MciError::None << QByteArray();

        // Each text is sent after a successful open, so the alias is valid and the wording alone
        // is at fault. The expected calls hold just that open: a malformed command must be
        // rejected before anything is done. 4294967296 is one more than 32 bits hold; cut to 32
        // bits it would become 0 and play from the start.
        const std::pair<const char*, const char*> unknown[] = {
            {"unknown verb", "pause MIDI"},
            {"empty command", ""},
            {"status of another item", "status MIDI volume"},
            {"status of two items", "status MIDI mode length"},
            {"status without item", "status MIDI"},
            {"trailing word", "play MIDI loudly"},
            {"from without number", "play MIDI from"},
            {"negative position", "play MIDI from -1"},
            {"position with letters", "play MIDI from 1x"},
            {"position too large", "play MIDI from 4294967296"},
            {"twice from", "play MIDI from 0 from 0"},
            {"seek without to", "seek MIDI start"},
            {"seek to a position", "seek MIDI to 250"},
            {"seek to nowhere", "seek MIDI to"},
            {"quoted alias", "play \"MIDI\""},
        };
        for (const auto& [name, text] : unknown)
            QTest::newRow(name) << QStringList{open, text} << S << "" << opened << MciError::UnknownCommand << QByteArray();
        // A malformed open is reported as an unknown command, not as a failed open, and the back
        // end is not called.
        QTest::newRow("open without alias") << QStringList{"open /g/bgm.wav"} << S << "" << QStringList{}
                                  << MciError::UnknownCommand << QByteArray();
        QTest::newRow("open with an unclosed quote") << QStringList{"open \"/g/bgm.wav alias MIDI"} << S << ""
                                           << QStringList{} << MciError::UnknownCommand << QByteArray();
        // The result is that of "play BGM", but the call list covers both commands: neither may
        // act on the file open under the other alias.
        QTest::newRow("alias not open") << QStringList{open, "status BGM mode", "play BGM"} << S << "" << opened
                              << MciError::NotOpen << QByteArray();
    }
    void commands()
    {
        QFETCH(QStringList, commands);
        QFETCH(AudioMode, mode);
        QFETCH(QString, refuse);
        QFETCH(QStringList, calls);
        QFETCH(MciError, result);
        QFETCH(QByteArray, reply);

        FakeAudio audio;
        audio.mode = mode;
        audio.refuseOpen = refuse == "open";
        audio.refusePlay = refuse == "play";
        // Outside these rows both values stay unset, which the row about a position that cannot be
        // told depends on.
        if (refuse == "where") {
            audio.positionMs = 1234;
            audio.lengthMs = 4294967295u;
        }
        Mci mci(fakeBackend(audio));
        const Outcome out = sendAll(mci, commands);
        QCOMPARE(audio.calls, calls);
        QCOMPARE(out.result, code(result));
        QCOMPARE(out.reply, reply);
    }

    // Guards the caller's buffer: nothing is written at or past replyLength,
    // a reply that does not fit is not cut short (a cut "stopped" could be
    // read as another word), and a failed command leaves an empty text.
    void replyBuffer_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<AudioMode>("mode");
        QTest::addColumn<int>("length");
        QTest::addColumn<MciError>("result");
        QTest::addColumn<QByteArray>("buffer");  // all 16 bytes afterwards

        const QByteArray status("status MIDI mode");
        // Pads the expected bytes with '#' to the full 16. The 8-byte "stopped" with its end mark
        // is followed by 8 '#', so a stray write after it is caught. The rows pass the size
        // explicitly because the end mark has to count as a byte.
        auto canary = [](const QByteArray& head) { return head + QByteArray(16 - head.size(), '#'); };
        QTest::newRow("15 of 16") << status << AudioMode::Stopped << 15 << MciError::None
                                  << canary(QByteArray("stopped\0", 8));
        // Seven letters and the end mark make exactly 8, the smallest length that succeeds.
        QTest::newRow("just fits") << status << AudioMode::Stopped << 8 << MciError::None
                                   << canary(QByteArray("stopped\0", 8));
        // With 7 the letters would fit but not the end mark, so the reply is dropped whole and
        // just the first byte is set to zero.
        QTest::newRow("one short") << status << AudioMode::Stopped << 7 << MciError::ReplyDoesNotFit
                                   << canary(QByteArray(1, '\0'));
        // "not ready" has nine characters and needs 10 bytes, so a length that suits the other
        // modes can still be too small.
        QTest::newRow("not ready, one short") << status << AudioMode::NotReady << 9 << MciError::ReplyDoesNotFit
                                              << canary(QByteArray(1, '\0'));
        QTest::newRow("room for the end mark only") << status << AudioMode::Playing << 1
                                                    << MciError::ReplyDoesNotFit << canary(QByteArray(1, '\0'));
        // At length 0 not even the end mark may be written, so all 16 bytes stay '#'.
        QTest::newRow("length 0: untouched") << status << AudioMode::Playing << 0 << MciError::ReplyDoesNotFit
                                             << canary({});
        // A command with nothing to say still ends the buffer at its first byte, so a caller does
        // not read old content as an answer.
        QTest::newRow("other command: empty reply") << QByteArray("play MIDI notify") << AudioMode::Stopped << 15
                                                    << MciError::None << canary(QByteArray(1, '\0'));
        QTest::newRow("unknown alias: empty reply") << QByteArray("status BGM mode") << AudioMode::Stopped << 15
                                                    << MciError::NotOpen << canary(QByteArray(1, '\0'));
    }
    void replyBuffer()
    {
        QFETCH(QByteArray, command);
        QFETCH(AudioMode, mode);
        QFETCH(int, length);
        QFETCH(MciError, result);
        QFETCH(QByteArray, buffer);

        FakeAudio audio;
        audio.mode = mode;
        Mci mci(fakeBackend(audio));
        // Opening with a null buffer and length 0 is allowed, since no reply is wanted.
        mci.sendString("open \"/g/bgm.wav\" alias MIDI", nullptr, 0, 0);
        char reply[16];
        std::memset(reply, '#', sizeof reply);
        QCOMPARE(mci.sendString(command.constData(), reply, std::uint32_t(length), 0), code(result));
        // All 16 bytes are compared, not just the text, so a write past the given length fails the
        // test.
        QCOMPARE(QByteArray(reply, 16), buffer);
        // And with no buffer at all the status query fails without writing.
        QCOMPARE(mci.sendString(status(), nullptr, 15, 0), code(MciError::ReplyDoesNotFit));
    }

    // Other tests build the window on a layer with no back end: it must do
    // nothing and say so.
    void withoutBackendEverythingFails()
    {
        Mci mci;
        // The buffer starts with an 'x', so the zero found there later must have been written by
        // the failing query.
        char reply[16] = "xxxxxxxxxxxxxxx";
        QCOMPARE(mci.sendString("open \"/g/bgm.wav\" alias MIDI", nullptr, 0, 0), code(MciError::OpenFailed));
        QCOMPARE(mci.sendString("status MIDI mode", reply, 15, 0), code(MciError::NotOpen));
        QCOMPARE(reply[0], '\0');
        QCOMPARE(mci.sendString("play MIDI from 0", nullptr, 0, 0), code(MciError::NotOpen));
        // A null command text is answered like a malformed one.
        QCOMPARE(mci.sendString(nullptr, nullptr, 0, 0), code(MciError::UnknownCommand));
    }

    // A back end that runs a nested event loop while it starts the music lets
    // the poll in halfway: the poll must get nowhere, or a stopped status
    // would restart the music from inside its own start.
    void reentryFromTheBackEnd()
    {
        FakeAudio audio;
        Mci mci(fakeBackend(audio));
        Bgm bgm(mci);
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        std::uint32_t nested = 0;
        // Runs inside the back end's play call, while BgmPlay's command is still under way. The
        // direct query captures the result code, and the tick shows what the loop makes of the
        // same refusal.
        audio.onPlay = [&] {
            char reply[16];
            nested = mci.sendString("status MIDI mode", reply, 15, 0);
            bgm.BgmTimTimer();
        };
        bgm.BgmPlay();
        QCOMPARE(nested, code(MciError::Busy));
        // The nested query is refused before the back end is asked for its mode, so no stopped
        // status can reach the loop.
        QCOMPARE(audio.modeQueries, 0);
        QCOMPARE(audio.calls, (QStringList{"open /g/bgm.wav", "play"}));
        // Once the command is over the layer answers again.
        bgm.BgmTimTimer();
        // The fake now reports stopped, so this tick restarts the music, which shows that the busy
        // state ended with the command.
        QCOMPARE(audio.calls, (QStringList{"open /g/bgm.wav", "play", "seek start", "play from 0"}));
    }

    // ---- the music loop ----

    void startUpTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("open");
        QTest::newRow("plain") << QStringLiteral("/opt/mokero/bgm.wav")
                               << QByteArray("open \"/opt/mokero/bgm.wav\" alias MIDI");
        QTest::newRow("spaces") << QStringLiteral("/home/a b/my game/bgm.wav")
                                << QByteArray("open \"/home/a b/my game/bgm.wav\" alias MIDI");
        QTest::newRow("Japanese, as UTF-8") << QStringLiteral("/home/研究/もけろさん/bgm.wav")
                                            << QStringLiteral("open \"/home/研究/もけろさん/bgm.wav\" alias MIDI")
                                                   .toUtf8();
    }
    void startUpTexts()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, open);
        ScriptedMci mci;
        Bgm bgm(mci);
        bgm.BgmOpen(path);
        bgm.BgmOn = true;
        bgm.BgmPlay();
        // BgmOpen sends the close first, even when nothing is open yet, so that the alias is free
        // for the open that follows. The first play carries no "from", unlike a restart.
        QCOMPARE(mci.sent, (QList<SentCommand>{noReply("close MIDI notify"), noReply(open.constData()),
                                               noReply("play MIDI notify")}));
    }

    // BgmOn starts out false and BgmPlay checks it, so the owner has to switch the music on before
    // the first play.
    void playWhileOffSendsNothing()
    {
        ScriptedMci mci;
        Bgm bgm(mci);
        QVERIFY(!bgm.BgmOn);
        bgm.BgmPlay();
        QVERIFY(mci.sent.isEmpty());
    }

    // Restarting takes a reply whose first seven letters are "stopped" in any case; what follows
    // them is ignored. A reply cut to "stoppe" or shifted by a space does not count.
    void poll_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("stopped") << QByteArray("stopped") << true << true;
        QTest::newRow("STOPPED") << QByteArray("STOPPED") << true << true;
        QTest::newRow("Stopped") << QByteArray("Stopped") << true << true;
        QTest::newRow("sToPpEd") << QByteArray("sToPpEd") << true << true;
        QTest::newRow("longer, beginning with stopped") << QByteArray("stoppedXYZ 123") << true << true;
        QTest::newRow("stopped, music off") << QByteArray("stopped") << false << false;
        QTest::newRow("playing") << QByteArray("playing") << true << false;
        QTest::newRow("paused") << QByteArray("paused") << true << false;
        QTest::newRow("not ready") << QByteArray("not ready") << true << false;
        QTest::newRow("stoppe (cut short)") << QByteArray("stoppe") << true << false;
        QTest::newRow("leading space") << QByteArray(" stopped") << true << false;
        QTest::newRow("empty (a failed query)") << QByteArray() << true << false;
        // A marker for the test, not a reply: the scripted reply is left as it is, and the loop
        // must not take its own untouched buffer for a stopped status.
        QTest::newRow("nothing written") << QByteArray("<keep>") << true << false;
    }
    void poll()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, on);
        QFETCH(bool, restarts);
        ScriptedMci mci;
        if (reply != "<keep>")
            mci.statusReply = reply;
        Bgm bgm(mci);
        bgm.BgmOn = on;
        // Two ticks: the second must get a fresh buffer again.
        bgm.BgmTimTimer();
        // The first tick's reply has been written by now, so the expected buffer of spaces proves
        // that it is filled again before each query.
        bgm.BgmTimTimer();
        const SentCommand status{"status MIDI mode", true, 15, kFreshBuffer, 0};
        QList<SentCommand> tick{status};
        // A restart goes back to the start before it plays; the order is part of the comparison.
        if (restarts)
            tick << noReply("seek MIDI to start") << noReply("play MIDI from 0");
        // Position and length are asked for just while playing, since other modes have no end of
        // play to wait for.
        if (reply == "playing")
            tick << where("position") << where("length");
        QCOMPARE(mci.sent, tick + tick);
    }

    // While the music plays, the poll may rest until shortly before the end
    // of the play, half a second at a time; anything it cannot be sure of
    // keeps it ticking.
    void rest_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("position");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<int>("rest");
        // 44714 ms are left here, far more than the longest rest, so the cap decides.
        QTest::newRow("far from the end: the longest rest") << QByteArray("playing") << QByteArray("1000")
                                                           << QByteArray("45714") << Bgm::kQuietAtMostMs;
        // 45714 - 45000 leaves 714 ms, and the margin before the end is taken off that.
        QTest::newRow("near the end: until shortly before it")
            << QByteArray("playing") << QByteArray("45000") << QByteArray("45714") << 714 - Bgm::kQuietBeforeEndMs;
        // The 214 ms left do not exceed the margin, so there is no time to rest.
        QTest::newRow("nearer than that: every tick") << QByteArray("playing") << QByteArray("45500")
                                                     << QByteArray("45714") << 0;
        // The position is 286 ms past the length. An unsigned subtraction would wrap to a huge
        // remainder and give the longest rest just when a restart is due.
        QTest::newRow("past the length") << QByteArray("playing") << QByteArray("46000") << QByteArray("45714") << 0;
        QTest::newRow("a play too short to rest in") << QByteArray("PLAYING") << QByteArray("0") << QByteArray("200")
                                                    << 0;
        QTest::newRow("position not told") << QByteArray("playing") << QByteArray("") << QByteArray("45714") << 0;
        QTest::newRow("length not a number") << QByteArray("playing") << QByteArray("1000") << QByteArray("45s") << 0;
        QTest::newRow("negative position") << QByteArray("playing") << QByteArray("-5") << QByteArray("45714") << 0;
        // A restart earns a rest of its own without asking for position and length.
        QTest::newRow("stopped: restarted, then a short rest") << QByteArray("stopped") << QByteArray("0")
                                                              << QByteArray("45714") << Bgm::kShortestLoopMs;
        QTest::newRow("paused") << QByteArray("paused") << QByteArray("0") << QByteArray("45714") << 0;
        // A device that is not ready gets the longest rest, whereas a paused one is polled on
        // every tick.
        QTest::newRow("no sound output") << QByteArray("not ready") << QByteArray("") << QByteArray("")
                                         << Bgm::kQuietAtMostMs;
        // An empty answer after a successful open says nothing about the play, so the loop keeps
        // ticking.
        QTest::newRow("a failed query") << QByteArray("") << QByteArray("") << QByteArray("") << 0;
    }
    void rest()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, position);
        QFETCH(QByteArray, length);
        QFETCH(int, rest);
        ScriptedMci mci;
        mci.statusReply = mode;
        mci.positionReply = position;
        mci.lengthReply = length;
        Bgm bgm(mci);
        // Without this the loop has not been given its music yet and would return 0 for rows that
        // expect a rest.
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        QCOMPARE(bgm.BgmTimTimer(), rest);
    }

    // The window's poll ticks before the game opens its music: what it finds
    // then is no reason to rest, or a short file's first restart would come
    // only at the end of that rest.
    void noRestBeforeTheMusicIsOpened()
    {
        FakeAudio audio;
        audio.mode = AudioMode::Playing;
        audio.positionMs = 0;
        audio.lengthMs = 200;
        Mci mci(fakeBackend(audio));
        Bgm bgm(mci);
        // Nothing is open in the layer, so the status query fails just as it does after a refused
        // open, where the loop rests longest. The loop has to tell "not opened yet" from "could
        // not be opened".
        QCOMPARE(bgm.BgmTimTimer(), 0);
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        bgm.BgmPlay();
        // With 200 ms in the whole file, the play is already within the margin before its end.
        QCOMPARE(bgm.BgmTimTimer(), 0);
    }

    // The real layer: the rest follows the back end's position and length.
    void restFromTheBackEnd()
    {
        FakeAudio audio;
        audio.mode = AudioMode::Playing;
        audio.positionMs = 45200;
        audio.lengthMs = 45714;
        Mci mci(fakeBackend(audio));
        Bgm bgm(mci);
        bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        // 514 ms are left, less the margin.
        QCOMPARE(bgm.BgmTimTimer(), 45714 - 45200 - Bgm::kQuietBeforeEndMs);
        // With the length gone the layer refuses that question, and the loop falls back to
        // ticking.
        audio.lengthMs.reset();
        QCOMPARE(bgm.BgmTimTimer(), 0);
        // Nothing open (the music file could not be played): nothing to wait for.
        audio.refuseOpen = true;
        // This open first closes the file from above and then fails, so the layer ends up with
        // nothing open.
        bgm.BgmOpen(QStringLiteral("/g/missing.wav"));
        QCOMPARE(bgm.BgmTimTimer(), Bgm::kQuietAtMostMs);
    }

    void secondOpenClosesTheFirst()
    {
        FakeAudio audio;
        Mci mci(fakeBackend(audio));
        Bgm bgm(mci);
        bgm.BgmOpen(QStringLiteral("/a/bgm.wav"));
        bgm.BgmOpen(QStringLiteral("/b/bgm.wav"));
        QCOMPARE(audio.calls, (QStringList{"open /a/bgm.wav", "close", "open /b/bgm.wav"}));
        char reply[16];
        // The query succeeds because the alias now belongs to the second file; without the close
        // in between, the second open would have been refused as already open.
        QCOMPARE(mci.sendString("status MIDI mode", reply, 15, 0), code(MciError::None));
    }

    // A thousand ticks a second near the end of every play: a tick that
    // allocates shows up as a cost on an idle game.
    void pollAllocatesNothing_data()
    {
        QTest::addColumn<int>("setup");
        QTest::newRow("music playing") << 0;
        QTest::newRow("restart on every tick") << 1;
        QTest::newRow("nothing open") << 2;
    }
    void pollAllocatesNothing()
    {
        if (!CountAllocations::available())
            QSKIP("counting allocations needs glibc");
        QFETCH(int, setup);
        FakeAudio audio;
        // Recording the calls would allocate inside the fake itself and spoil the count.
        audio.record = false;
        audio.mode = setup == 0 ? AudioMode::Playing : AudioMode::Stopped;
        audio.positionMs = 45600;  // near the end: every tick asks where the play stands
        audio.lengthMs = 45714;
        Mci mci(fakeBackend(audio));
        Bgm bgm(mci);
        if (setup != 2)
            bgm.BgmOpen(QStringLiteral("/g/bgm.wav"));
        bgm.BgmOn = true;
        // Created after the set-up, so that opening the file may allocate and just the ticks are
        // counted.
        CountAllocations allocations;
        for (int i = 0; i < 1000; ++i)
            bgm.BgmTimTimer();
        QCOMPARE(allocations.count(), 0L);
        // Guards against a hollow pass: one mode query per tick shows that the ticks did reach the
        // back end. With nothing open the layer answers by itself, so the back end is not asked at
        // all.
        QCOMPARE(audio.modeQueries, setup == 2 ? 0 : 1000);
    }

private:
    // Kept out of the private slots, because QTest would otherwise treat it as a test.
    static const char* status() { return "status MIDI mode"; }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestMusic)
#include "test_music.moc"
