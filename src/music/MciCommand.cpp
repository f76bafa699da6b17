/*
 * Reads a command text once, from left to right. Tokens cuts it into words, small helpers turn
 * single words into verbs, status items and numbers, and parseMciCommand puts them together. An
 * unknown, repeated or missing part makes the whole text fail, so a caller does not see a
 * half-filled command. The result points into the text, which must outlive it.
 */
#include "music/MciCommand.h"

#include <charconv>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ASCII only and independent of the locale: bytes above 127, as in names in the system's code
// page, pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Token {
    std::string_view text;
    // Kept so that a quoted word is not taken for a keyword, a number or an alias.
    bool quoted = false;
};

// Splits a command text into words. A quoted word ends at the last quote of
// the text that is followed by a space or the end: only a path is ever
// quoted, and nothing after it holds a quote, so a folder name holding a
// quote, even one followed by a space, still reads whole.
class Tokens {
public:
    explicit Tokens(std::string_view text) : rest_(text) {}

    // nullopt at the end; sets bad() on an unclosed quote.
    std::optional<Token> next()
    {
        while (!rest_.empty() && isSpace(rest_.front()))
            rest_.remove_prefix(1);
        if (rest_.empty())
            return std::nullopt;
        if (rest_.front() == '"') {
            // Searched from the end backwards: in open "a" b.wav" alias MIDI the quote after a is
            // followed by a space too, but the one after wav is met first, and the path reads a"
            // b.wav. Index 0 is the opening quote itself, so a lone quote finds no partner, while
            // "" gives an empty word.
            for (std::size_t i = rest_.size() - 1; i >= 1; --i) {
                if (rest_[i] == '"' && (i + 1 == rest_.size() || isSpace(rest_[i + 1]))) {
                    Token t{rest_.substr(1, i - 1), true};
                    rest_.remove_prefix(i + 1);
                    return t;
                }
            }
            bad_ = true;
            // With nothing left, further calls return nullopt as at a normal end; only bad() tells
            // the two apart.
            rest_ = {};
            return std::nullopt;
        }
        std::size_t end = 0;
        while (end < rest_.size() && !isSpace(rest_[end]))
            ++end;
        Token t{rest_.substr(0, end), false};
        rest_.remove_prefix(end);
        return t;
    }

    bool bad() const { return bad_; }

private:
    std::string_view rest_;
    bool bad_ = false;
};

// Takes a missing word as well, so that callers can pass tokens.next() straight in.
bool isKeyword(const std::optional<Token>& t, std::string_view word)
{
    return t && !t->quoted && sameName(t->text, word);
}

// The whole word has to be a decimal number that fits 32 bits: "12x" stops before `last`, "-1" has
// a sign that an unsigned read does not accept, and 4294967296 is out of range. All three give
// nullopt.
std::optional<std::uint32_t> number(const std::optional<Token>& t)
{
    if (!t || t->quoted || t->text.empty())
        return std::nullopt;
    std::uint32_t n = 0;
    const char* first = t->text.data();
    const char* last = first + t->text.size();
    const auto [ptr, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return n;
}

std::optional<MciVerb> verbOf(const Token& t)
{
    if (t.quoted)
        return std::nullopt;
    static constexpr std::pair<std::string_view, MciVerb> verbs[] = {
        {"open", MciVerb::Open}, {"close", MciVerb::Close}, {"play", MciVerb::Play},
        {"seek", MciVerb::Seek}, {"status", MciVerb::Status}, {"setaudio", MciVerb::SetAudio},
    };
    for (const auto& [name, verb] : verbs)
        if (sameName(t.text, name))
            return verb;
    return std::nullopt;
}

std::optional<MciStatusItem> statusItem(const Token& t)
{
    if (t.quoted)
        return std::nullopt;
    static constexpr std::pair<std::string_view, MciStatusItem> items[] = {
        {"mode", MciStatusItem::Mode}, {"position", MciStatusItem::Position}, {"length", MciStatusItem::Length},
    };
    for (const auto& [name, item] : items)
        if (sameName(t.text, name))
            return item;
    return std::nullopt;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::optional<MciCommand> parseMciCommand(std::string_view text)
{
    Tokens tokens(text);
    const auto first = tokens.next();
    if (!first)
        return std::nullopt;
    const auto verb = verbOf(*first);
    const auto device = tokens.next();
    // An empty path, written as "", is refused here as well as a missing one.
    if (!verb || !device || device->text.empty())
        return std::nullopt;
    // Only a path may be quoted.
    if (device->quoted && *verb != MciVerb::Open)
        return std::nullopt;

    MciCommand cmd;
    cmd.verb = *verb;
    cmd.device = device->text;
    // haveItem serves both seek's "to start" and status's item; a command has one verb, so the two
    // uses cannot meet.
    bool haveAlias = false, haveItem = false;
    // Each branch also tests that its part has not been seen yet, so a repeat falls through to the
    // last else and fails: in "play MIDI from 0 from 5" the second "from" finds position already
    // set, even though its value is 0.
    while (auto t = tokens.next()) {
        if (isKeyword(t, "notify") && !cmd.notify) {
            cmd.notify = true;
        } else if (cmd.verb == MciVerb::Open && isKeyword(t, "alias") && !haveAlias) {
            const auto name = tokens.next();
            if (!name || name->quoted || name->text.empty())
                return std::nullopt;
            cmd.alias = name->text;
            haveAlias = true;
        } else if (cmd.verb == MciVerb::Play && isKeyword(t, "from") && !cmd.position) {
            cmd.position = number(tokens.next());
            if (!cmd.position)
                return std::nullopt;
        } else if (cmd.verb == MciVerb::Seek && isKeyword(t, "to") && !haveItem) {
            if (!isKeyword(tokens.next(), "start"))
                return std::nullopt;
            haveItem = true;
        } else if (cmd.verb == MciVerb::Status && !haveItem && statusItem(*t)) {
            cmd.item = *statusItem(*t);
            haveItem = true;
        } else if (cmd.verb == MciVerb::SetAudio && isKeyword(t, "volume") && !cmd.volume) {
            if (!isKeyword(tokens.next(), "to"))
                return std::nullopt;
            cmd.volume = number(tokens.next());
            // Too loud is refused, not lowered to the limit: 1000 passes, 1001 fails.
            if (!cmd.volume || *cmd.volume > kFullVolume)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // An unclosed quote ends the loop just as the end of the text does. Without this test, play
    // MIDI "x would pass as a plain play.
    if (tokens.bad())
        return std::nullopt;
    // Close and play are complete with a name alone. Status is not: its item has Mode as default,
    // but "status MIDI" still fails because haveItem was never set.
    const bool complete = (cmd.verb == MciVerb::Open && haveAlias)
                          || ((cmd.verb == MciVerb::Seek || cmd.verb == MciVerb::Status) && haveItem)
                          || (cmd.verb == MciVerb::SetAudio && cmd.volume)
                          || cmd.verb == MciVerb::Close || cmd.verb == MciVerb::Play;
    if (!complete)
        return std::nullopt;
    return cmd;
}
