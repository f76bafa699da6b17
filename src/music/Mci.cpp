/*
 * Carries out one command text at a time on the back end. sendString turns nested calls away, run
 * parses the text and checks the name it is addressed to, and status turns the back end's answer
 * into reply text. alias_ is the record of an open file: a successful open sets it, close clears
 * it, and every other command must match it.
 */
#include "music/Mci.h"

#include "music/MciCommand.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// Bgm's poll looks for "playing", "stopped" and "not ready" at the start of the reply, so a change
// of wording here must be made there too.
std::string_view modeText(AudioMode mode)
{
    switch (mode) {
    case AudioMode::Playing: return "playing";
    case AudioMode::Stopped: return "stopped";
    case AudioMode::Paused: return "paused";
    case AudioMode::NotReady: break;
    }
    return "not ready";
}

// All or nothing: a text that does not fit leaves the buffer as it was. The end mark needs a byte
// of its own, so "stopped" (7 letters) needs a replyLength of 8.
bool writeReply(char* reply, std::uint32_t replyLength, std::string_view text)
{
    if (!reply || text.size() >= replyLength)
        return false;
    std::memcpy(reply, text.data(), text.size());
    reply[text.size()] = '\0';
    return true;
}

}  // namespace

MciError Mci::status(MciStatusItem item, char* reply, std::uint32_t replyLength)
{
    if (item == MciStatusItem::Mode)
        return writeReply(reply, replyLength, modeText(backend_->mode())) ? MciError::None
                                                                          : MciError::ReplyDoesNotFit;
    const std::optional<std::uint32_t> ms =
        item == MciStatusItem::Position ? backend_->positionMs() : backend_->lengthMs();
    if (!ms)
        return MciError::Refused;
    char text[16];
    // to_chars writes no end mark, so the text's length is taken from `end`.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, *ms);
    (void)ec;  // ten digits at most
    return writeReply(reply, replyLength, std::string_view(text, std::size_t(end - text))) ? MciError::None
                                                                                         : MciError::ReplyDoesNotFit;
}

Mci::Mci(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

Mci::~Mci() = default;

std::uint32_t Mci::sendString(const char* command, char* reply, std::uint32_t replyLength,
                              std::uintptr_t)
{
    // Done before the busy test, so that a nested call that is turned away also leaves its reply
    // empty.
    if (reply && replyLength > 0)
        reply[0] = '\0';
    // A back end may run a nested event loop, whose music poll would call in
    // here halfway through a command.
    if (busy_)
        return code(MciError::Busy);
    busy_ = true;
    const MciError result = run(command, reply, replyLength);
    busy_ = false;
    if (result != MciError::None && reply && replyLength > 0)
        reply[0] = '\0';
    return code(result);
}

MciError Mci::run(const char* command, char* reply, std::uint32_t replyLength)
{
    if (!command)
        return MciError::UnknownCommand;
    const auto cmd = parseMciCommand(command);
    if (!cmd)
        return MciError::UnknownCommand;

    if (cmd->verb == MciVerb::Open) {
        // A second open does not replace the first: the caller has to close before it, as BgmOpen
        // does.
        if (!alias_.empty())
            return MciError::AlreadyOpen;
        if (!backend_ || !backend_->open(cmd->device))
            return MciError::OpenFailed;
        // Copied, since cmd only holds views into the caller's text. It is set only after the back
        // end has opened the file, so a failed open can simply be tried again.
        alias_ = cmd->alias;
        return MciError::None;
    }

    // Past this check backend_ cannot be null, because alias_ is only filled after an open on it
    // succeeded.
    if (alias_.empty() || !sameName(cmd->device, alias_))
        return MciError::NotOpen;
    switch (cmd->verb) {
    case MciVerb::Close:
        backend_->close();
        alias_.clear();
        return MciError::None;
    case MciVerb::Play:
        return backend_->play(cmd->position) ? MciError::None : MciError::Refused;
    case MciVerb::Seek:
        backend_->seekToStart();
        return MciError::None;
    case MciVerb::Status:
        return status(cmd->item, reply, replyLength);
    case MciVerb::SetAudio:
        // The parser lets no setaudio through without a volume, so it can be read unchecked.
        return backend_->setVolume(*cmd->volume) ? MciError::None : MciError::Refused;
    case MciVerb::Open: break;
    }
    return MciError::UnknownCommand;
}
