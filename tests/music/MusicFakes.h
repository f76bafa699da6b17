// Stand-ins for the two sides of the audio layer: a back end that records
// what it is asked to do, and a whole layer that records the command texts
// it is sent and answers the status query with a scripted reply.
#pragma once

#include "music/AudioBackend.h"
#include "music/Mci.h"

#include <QByteArray>
#include <QStringList>
#include <cstring>
#include <functional>
#include <memory>

// What the fake back end was asked, and what it answers; owned by the test.
struct FakeAudio {
    QStringList calls;      // "open <path>", "close", "play", "play from N", "seek start"
    bool record = true;     // off where a test counts allocations
    int modeQueries = 0;
    AudioMode mode = AudioMode::Stopped;
    std::optional<std::uint32_t> positionMs, lengthMs;  // none: the back end cannot tell
    bool refuseOpen = false;
    bool refusePlay = false;
    std::function<void()> onPlay;
};

class FakeBackend : public AudioBackend {
public:
    explicit FakeBackend(FakeAudio& audio) : a_(audio) {}

    bool open(std::string_view path) override
    {
        log([&] { return QStringLiteral("open ") + QString::fromUtf8(path.data(), qsizetype(path.size())); });
        return !a_.refuseOpen;
    }
    void close() override
    {
        log([] { return QStringLiteral("close"); });
    }
    bool play(std::optional<std::uint32_t> fromMs) override
    {
        log([&] { return fromMs ? QStringLiteral("play from %1").arg(*fromMs) : QStringLiteral("play"); });
        if (auto hook = std::exchange(a_.onPlay, nullptr))
            hook();
        return !a_.refusePlay;
    }
    void seekToStart() override
    {
        log([] { return QStringLiteral("seek start"); });
    }
    AudioMode mode() override
    {
        ++a_.modeQueries;
        return a_.mode;
    }
    std::optional<std::uint32_t> positionMs() override { return a_.positionMs; }
    std::optional<std::uint32_t> lengthMs() override { return a_.lengthMs; }

private:
    // Made only when recorded, so that an unrecorded call allocates nothing.
    template <typename MakeText> void log(MakeText text)
    {
        if (a_.record)
            a_.calls << text();
    }
    FakeAudio& a_;
};

inline std::unique_ptr<AudioBackend> fakeBackend(FakeAudio& audio)
{
    return std::make_unique<FakeBackend>(audio);
}

// One command as the layer received it.
struct SentCommand {
    QByteArray text;
    bool hasReply = false;
    std::uint32_t replyLength = 0;
    QByteArray replyOnEntry;  // the first 16 bytes of the reply buffer
    std::uintptr_t callback = 0;
};

class ScriptedMci : public Mci {
public:
    QList<SentCommand> sent;
    QByteArray statusReply;  // written into the buffer for "status ..." commands
    QByteArray positionReply, lengthReply;  // for "status MIDI position" and "... length", when set

    QList<QByteArray> texts() const
    {
        QList<QByteArray> out;
        for (const auto& c : sent)
            out << c.text;
        return out;
    }

    std::uint32_t sendString(const char* command, char* reply, std::uint32_t replyLength,
                             std::uintptr_t callback) override
    {
        SentCommand c{command, reply != nullptr, replyLength, {}, callback};
        if (reply)
            c.replyOnEntry = QByteArray(reply, 16);
        sent << c;
        const QByteArray& answer = c.text.endsWith("position") && !positionReply.isNull() ? positionReply
                                   : c.text.endsWith("length") && !lengthReply.isNull()   ? lengthReply
                                                                                          : statusReply;
        if (reply && c.text.startsWith("status") && answer.size() < qsizetype(replyLength)) {
            std::memcpy(reply, answer.constData(), std::size_t(answer.size()));
            reply[answer.size()] = '\0';
        }
        return 0;
    }
};
