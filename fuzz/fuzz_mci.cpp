// Command texts through the audio layer's parser and through the layer
// itself, on a back end that checks it is only used as the layer promises:
// nothing but open before a file is open, and close only when one is.
//
// Input: records of one byte, the reply buffer's length (255: no buffer),
// then a command text up to a NUL. The buffer is exactly that long, so a
// reply written past its end is caught.
#include "FuzzSupport.h"
#include "music/Mci.h"
#include "music/MciCommand.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

class CheckedBackend final : public AudioBackend {
public:
    bool open(std::string_view path) override
    {
        FUZZ_CHECK(!open_);
        open_ = path.find("bad") == std::string_view::npos;
        return open_;
    }
    void close() override
    {
        FUZZ_CHECK(open_);
        open_ = false;
    }
    bool play(std::optional<std::uint32_t> fromMs) override
    {
        FUZZ_CHECK(open_);
        playing_ = fromMs.value_or(0) == 0;
        return playing_;
    }
    void seekToStart() override
    {
        FUZZ_CHECK(open_);
        playing_ = false;
    }
    AudioMode mode() override
    {
        FUZZ_CHECK(open_);
        playing_ = !playing_;  // the music ends now and then
        return playing_ ? AudioMode::Playing : AudioMode::Stopped;
    }
    std::optional<std::uint32_t> positionMs() override
    {
        FUZZ_CHECK(open_);
        return playing_ ? std::optional<std::uint32_t>(1234) : std::nullopt;
    }
    std::optional<std::uint32_t> lengthMs() override
    {
        FUZZ_CHECK(open_);
        return 4294967295u;  // the longest reply
    }

private:
    bool open_ = false;
    bool playing_ = false;
};

bool inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void checkParse(std::string_view text)
{
    const auto cmd = parseMciCommand(text);
    if (!cmd)
        return;
    FUZZ_CHECK(!cmd->device.empty());
    FUZZ_CHECK(inside(cmd->device, text) && inside(cmd->alias, text));
    FUZZ_CHECK((cmd->verb == MciVerb::Open) == !cmd->alias.empty());
    FUZZ_CHECK(!cmd->position || cmd->verb == MciVerb::Play);
    FUZZ_CHECK(cmd->item == MciStatusItem::Mode || cmd->verb == MciVerb::Status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkParse(std::string_view(reinterpret_cast<const char*>(data), size));

    Mci mci(std::make_unique<CheckedBackend>());
    size_t at = 0;
    while (at < size) {
        const unsigned length = data[at++];
        const auto* end = static_cast<const uint8_t*>(std::memchr(data + at, 0, size - at));
        const size_t n = end ? size_t(end - (data + at)) : size - at;
        const std::string command(reinterpret_cast<const char*>(data + at), n);
        at += n + 1;
        checkParse(command);

        std::vector<char> reply(length == 255 ? 0 : length, '#');
        char* buf = length == 255 ? nullptr : reply.data();
        const std::uint32_t result = mci.sendString(command.c_str(), buf, length == 255 ? 0 : length, 0);
        if (buf && length > 0) {
            const auto* nul = static_cast<const char*>(std::memchr(buf, 0, length));
            FUZZ_CHECK(nul);
            const std::string_view text(buf, size_t(nul - buf));
            FUZZ_CHECK(result == 0 || text.empty());
            FUZZ_CHECK(text.empty() || text == "playing" || text == "stopped" || text == "1234"
                       || text == "4294967295");
        }
    }
    return 0;
}
