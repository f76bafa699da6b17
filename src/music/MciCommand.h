// The command texts of the audio layer, taken apart into what they ask for.
// Keywords and names are matched in any letter case; a path with spaces is
// written between double quotes. Nothing is copied: the views point into the
// text, so the poll's status query costs no allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class MciVerb { Open, Close, Play, Seek, Status, SetAudio };

// What "status" asks: the play's mode, or where it stands and how long the
// file is, both in milliseconds.
enum class MciStatusItem { Mode, Position, Length };

// The loudest volume of "setaudio": the file as recorded.
constexpr std::uint32_t kFullVolume = 1000;

struct MciCommand {
    MciVerb verb = MciVerb::Status;
    // The alias the command is addressed to; for open, the file's path.
    std::string_view device;
    // Open only: the name the file is opened under.
    std::string_view alias;
    bool notify = false;
    // Play: "from <n>".
    std::optional<std::uint32_t> position;
    // SetAudio: "volume to <n>", 0 (silent) to 1000 (full).
    std::optional<std::uint32_t> volume;
    // Status only.
    MciStatusItem item = MciStatusItem::Mode;
};

// nullopt for anything but the grammar below (brackets are optional parts,
// which may come in any order):
//   open <path> alias <name> [notify]
//   close <name> [notify]
//   play <name> [notify] [from <n>]
//   seek <name> to start [notify]
//   status <name> mode|position|length [notify]
//   setaudio <name> volume to <0..1000> [notify]
std::optional<MciCommand> parseMciCommand(std::string_view text);

// ASCII letters compared without regard to case; other bytes exactly.
bool sameName(std::string_view a, std::string_view b);
