// The command-string audio layer: the game says what it wants of its music
// in short command texts ("open ... alias MIDI", "status MIDI mode") and this
// layer carries them out on an audio back end. Without a back end it is
// silent: every command fails and nothing else happens.
#pragma once

#include "music/AudioBackend.h"
#include "music/MciCommand.h"

#include <cstdint>
#include <memory>
#include <string>

// Result codes of sendString; 0 is success.
enum class MciError : std::uint32_t {
    None = 0,
    UnknownCommand,   // not a command of the layer's grammar
    NotOpen,          // no file is open under that alias
    AlreadyOpen,      // the layer plays one file at a time
    OpenFailed,       // no audio device, or the file cannot be played
    Refused,          // the back end cannot do it (play from that position, tell where it is)
    ReplyDoesNotFit,  // the reply buffer is missing or too short
    Busy,             // called again from inside a command (a nested event loop)
};

constexpr std::uint32_t code(MciError e) { return static_cast<std::uint32_t>(e); }

class Mci {
public:
    explicit Mci(std::unique_ptr<AudioBackend> backend = nullptr);
    virtual ~Mci();
    Mci(const Mci&) = delete;
    Mci& operator=(const Mci&) = delete;

    // `command` is 8-bit text in the system's code page. A reply, when asked
    // for, is written into `reply` within `replyLength` bytes, its end mark
    // included; whenever there is room the buffer is terminated, and a failed
    // command leaves it empty. `callback` would receive completion notices:
    // this layer sends none. Virtual so that a test can stand in for it.
    virtual std::uint32_t sendString(const char* command, char* reply, std::uint32_t replyLength,
                                     std::uintptr_t callback);

private:
    MciError run(const char* command, char* reply, std::uint32_t replyLength);
    MciError status(MciStatusItem item, char* reply, std::uint32_t replyLength);

    std::unique_ptr<AudioBackend> backend_;
    std::string alias_;  // empty while nothing is open
    bool busy_ = false;
};
