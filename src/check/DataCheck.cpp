#include "check/DataCheck.h"

#include "core/FileNames.h"
#include "core/Layout.h"
#include "music/Bgm.h"
#include "music/SdlAudioBackend.h"
#include "picture/GifFile.h"
#include "script/Cp932.h"
#include "script/LineRules.h"
#include "script/ScriptReader.h"
#include "script/Story.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace datacheck {
namespace {

// Stand-ins for the report tokens while a line is classified. Noncharacters:
// no code page 932 byte decodes to them, so they cannot clash with the text.
constexpr QChar kSlotMark(0xFDD0);
constexpr QChar kScoreMark(0xFDD1);

struct Required {
    QString name;
    QString why;
};
const Required kRequiredScripts[] = {
    {story::kOpening, QStringLiteral("every new game starts with this script")},
    {story::kReview, QStringLiteral("submitting the report starts this script")},
    {story::kPassed, QStringLiteral("\">jdg\" starts this ending at a score of %1 or more").arg(story::kPassMark)},
    {story::kFailed, QStringLiteral("\">jdg\" starts this ending at a score below %1").arg(story::kPassMark)},
};

using story::Leave;

// What the game does with one script, as far as the player cannot change it.
struct Script {
    QString file;             // "txt/NAME.txt"
    bool exists = false;      // a regular file the game can open
    bool outside = false;     // the name leads out of the script folder
    bool nul = false;         // the name holds a NUL: the game opens nothing
    bool empty = false;       // zero bytes: the game treats it as missing
    QString asked;            // "txt/NAME.txt" as the game asks for it
    bool folded = false;      // found only as Windows finds names
    bool alias = false;       // the file another name was read as already: told of there
    bool shows = false;       // a text line is shown before the script is left
    Leave leave = Leave::End;
    int leaveLine = 0;        // the line that leaves; 0 for the end of the file
    QString leaveText;        // that line as written
    std::optional<QString> target;             // a jump's fixed name
    std::optional<QRegularExpression> anyOf;   // the names a player-made jump may take

    bool startable() const { return exists && !empty; }
};

// A name as an author can read it back: quoted, control characters escaped,
// so that a trailing blank or a stray LF shows.
QString quoted(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// The names a jump whose name holds report tokens can take: each slot's text
// is a mood or "■■■", never empty; the score is a whole number.
QRegularExpression namesOf(const QString& probeLine)
{
    QString name = lines::jumpTarget(probeLine);
    QString pattern;
    // A token right after the key loses its first character to the skip.
    if (probeLine.size() > 4 && (probeLine[4] == kSlotMark || probeLine[4] == kScoreMark))
        pattern = QStringLiteral(".*");
    QString literal;
    auto flush = [&] {
        pattern += QRegularExpression::escape(literal);
        literal.clear();
    };
    for (QChar c : name) {
        if (c == kSlotMark || c == kScoreMark) {
            flush();
            pattern += c == kSlotMark ? QStringLiteral(".+") : QStringLiteral("-?[0-9]+");
        } else {
            literal += c;
        }
    }
    flush();
    // Any case: a folder written on Windows names its files so.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption
                                  | QRegularExpression::CaseInsensitiveOption);
}

// Whether `a` becomes `b` by changing, adding or removing one character.
bool oneEditApart(const QString& a, const QString& b)
{
    const qsizetype m = a.size(), n = b.size();
    if (std::abs(m - n) > 1 || a == b)
        return false;
    qsizetype i = 0;
    while (i < std::min(m, n) && a[i] == b[i])
        ++i;
    if (m == n)
        return a.mid(i + 1) == b.mid(i + 1);
    return m < n ? a.mid(i) == b.mid(i + 1) : a.mid(i + 1) == b.mid(i);
}

// A text line the author probably meant as a directive: a key after blanks,
// in capitals or in full-width letters ("Tugi", "＞ive"), or spelt one
// letter off ("tsugi", ">ibe"). The game shows it as text.
std::optional<QString> lookalikeKey(const QString& line)
{
    const QString plain = line.normalized(QString::NormalizationForm_KC).trimmed();
    for (const QString& key : lines::kDirectiveKeys) {
        if (plain.startsWith(key, Qt::CaseInsensitive) && !lines::startsWithKey(line, key))
            return key;
    }
    // The line's first word: ">" and the letters after it, or letters.
    qsizetype end = plain.startsWith(QLatin1Char('>')) ? 1 : 0;
    while (end < plain.size() && plain[end].isLetter() && plain[end].unicode() < 0x80)
        ++end;
    const QString word = plain.left(end).toLower();
    for (const QString& key : lines::kDirectiveKeys) {
        // A short English word one letter from "tugi" ("tug") is just a word.
        if (word.size() >= key.size() && oneEditApart(word, key))
            return key;
    }
    return std::nullopt;
}

// What a script's bytes say of how it was saved, gathered line by line.
struct Encoding {
    enum class Guess { Cp932, Utf8, Bom, Utf16 };
    bool bom = false;        // begins with UTF-8's byte order mark
    bool utf16 = false;      // a UTF-16 byte order mark, or NUL bytes in every other place
    bool utf8 = true;        // every line is valid UTF-8
    bool beyondAscii = false;
    qsizetype bytes = 0, nuls = 0;
    std::vector<std::pair<int, std::pair<int, qsizetype>>> invalid;  // line, (byte, place)
    std::vector<int> loneLf;

    void take(int no, const QByteArray& raw)
    {
        QByteArray line = raw;
        if (no == 1) {
            utf16 = raw.startsWith("\xff\xfe") || raw.startsWith("\xfe\xff");
            bom = raw.startsWith("\xef\xbb\xbf");
            if (bom)
                line.remove(0, 3);
        }
        bytes += raw.size();
        nuls += raw.count('\0');
        beyondAscii = beyondAscii || std::any_of(line.begin(), line.end(), [](char c) { return c & 0x80; });
        utf8 = utf8 && QString::fromUtf8(line).toUtf8() == line;
        // The mark is told of on its own.
        const qsizetype skipped = raw.size() - line.size();
        if (const qsizetype bad = cp932::firstInvalid(line); bad >= 0)
            invalid.push_back({no, {static_cast<unsigned char>(line[bad]), skipped + bad + 1}});
        if (raw.contains('\n'))
            loneLf.push_back(no);
    }

    Guess guess() const
    {
        if (utf16 || (bytes >= 2 && nuls * 4 >= bytes))
            return Guess::Utf16;
        // Shift_JIS text is almost never valid UTF-8 beyond a few bytes.
        if (utf8 && beyondAscii)
            return Guess::Utf8;
        return bom ? Guess::Bom : Guess::Cp932;
    }
};

// The game's text area as the window's layout makes it on a common small
// screen, 1366 x 768 at 96 dpi (a larger one gives a larger font, and about
// as many rows and columns): its size and its font.
struct TextArea {
    static constexpr int kScreenWidth = 1366, kScreenHeight = 768;
    QFont font;
    QSizeF size;

    // Nothing without a font database (no QGuiApplication).
    static std::optional<TextArea> reference()
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return std::nullopt;
        constexpr double kTwipsPerPixel = 15;
        const double height = layout::windowHeightTw(kScreenWidth * kTwipsPerPixel, kScreenHeight * kTwipsPerPixel);
        const double width = static_cast<double>(layout::windowWidthTw(height));
        const QSize inner(int(std::lround(width / kTwipsPerPixel)), int(std::lround(height / kTwipsPerPixel)));
        TextArea area;
        area.font = QGuiApplication::font();
        area.font.setFamilies(layout::fontFamilies());
        area.font.setPointSize(std::max(1, layout::fontSize(height)));
        area.size = layout::places(inner).lbl.size();
        return area;
    }

    // The rows `text` takes, wrapped as the text area wraps it.
    int rows(const QString& text) const
    {
        const QFontMetricsF fm(font);
        const QRectF r = fm.boundingRect(QRectF(0, 0, size.width(), 1e7),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return int(std::ceil(r.height() / fm.lineSpacing() - 0.01));
    }
    int shownRows() const { return int(std::floor(size.height() / QFontMetricsF(font).lineSpacing())); }
};

// The text area's text page by page, as the script engine builds it at
// normal pace, with each token as wide as it can be: the lines and pages
// that do not fit it whole. A line is handled once the one after it (the
// engine's look-ahead) is known.
class PageFit {
public:
    explicit PageFit(const TextArea& area) : area_(area), shown_(area.shownRows()) {}

    void take(int no, const QString& line)
    {
        if (pending_)
            handle(*pending_, line);
        pending_ = {no, line};
    }
    // The end of the file reads as an end line.
    void finish()
    {
        if (pending_)
            handle(*pending_, lines::kEnd);
        pending_.reset();
    }

    struct Cut {
        int line;
        QString message;
    };
    std::vector<Cut> cuts;

private:
    struct Line {
        int no;
        QString text;
    };

    void handle(const Line& l, const QString& next)
    {
        if (done_ || lines::startsWithKey(l.text, lines::kEnd)) {
            done_ = true;
            return;
        }
        static const QString widestSlot = *std::max_element(
            std::begin(story::kMoodNames), std::end(story::kMoodNames),
            [](const QString& a, const QString& b) { return a.size() < b.size(); });
        // The widest a score can be written.
        static const QString widestScore = QString::number(std::numeric_limits<short>::min());
        const QString text = lines::substituteTokens(l.text, [](int) { return widestSlot; }, widestScore).text;
        switch (lines::kindOf(text)) {
        case lines::Kind::Empty:
            page_.clear();
            lineCnt_ = 0;
            return;
        case lines::Kind::Text:
            break;
        default:
            done_ = true;
            return;
        }
        const QString base = pageEnded_ ? QString() : page_;
        pageEnded_ = lines::endsPage(lineCnt_, next);
        const QString mark = pageEnded_ ? lines::kPageEnd : QString();
        lineCnt_ = pageEnded_ ? 1 : lineCnt_ + 1;
        page_ = base + QStringLiteral("\r\n") + text + mark;
        const QString where = QStringLiteral("at the game's layout on a %1 x %2 screen")
                                  .arg(TextArea::kScreenWidth)
                                  .arg(TextArea::kScreenHeight);
        if (const int rows = area_.rows(QStringLiteral("\r\n") + text + mark); rows > shown_) {
            cuts.push_back({l.no, QStringLiteral("%1 characters wrap to %2 rows, and the text area shows %3 %4: "
                                                 "the rest of the line is cut off; split it over pages")
                                      .arg(text.size())
                                      .arg(rows)
                                      .arg(shown_)
                                      .arg(where)});
            lineTooLong_ = true;
        }
        if (pageEnded_) {
            const int rows = area_.rows(page_);
            if (rows > shown_ && !lineTooLong_)
                cuts.push_back({l.no, QStringLiteral("the page that ends here takes %1 rows, and the text area "
                                                     "shows %2 %3: its last rows are cut off; end the page "
                                                     "earlier with an empty line")
                                          .arg(rows)
                                          .arg(shown_)
                                          .arg(where)});
            lineTooLong_ = false;
        }
    }

    const TextArea& area_;
    const int shown_;
    std::optional<Line> pending_;
    QString page_;
    int lineCnt_ = 1;  // a script start counts its first line from 1
    bool pageEnded_ = true;
    bool lineTooLong_ = false;  // a line of this page was told of already
    bool done_ = false;
};

// What the checker says of a file found only as Windows finds names.
QString foldedNote(const QString& asked, const QString& found)
{
    QStringList how;
    if (asked.contains(QLatin1Char('\\')))
        how << QStringLiteral("'\\' taken as a folder separator");
    if (QDir::cleanPath(QString(asked).replace(QLatin1Char('\\'), QLatin1Char('/'))) != found)
        how << QStringLiteral("in another case");
    return QStringLiteral("found only the way Windows finds names, as %1 (%2): the game plays it, "
                          "but an exact name is safer")
        .arg(found, how.join(QStringLiteral(", ")));
}

class Checker {
public:
    explicit Checker(const QString& folder)
        : dir_(folder),
          txtPath_(filenames::resolve(QDir(folder).filePath(QStringLiteral("txt"))) + QLatin1Char('/'))
    {
    }

    std::vector<Finding> run()
    {
        for (const Required& r : kRequiredScripts)
            requireScript(r.name, r.why);
        reach();
        reportUnreached();
        checkTargets();
        reportSilentChains();
        reportEmpty();
        checkPictures();
        checkMusic();
        std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        return std::move(found_);
    }

private:
    void add(const QString& file, int line, const QString& message) { found_.push_back({file, line, message}); }
    // A path as the findings name it: from the data folder, with '/'.
    QString relative(const QString& path) const
    {
        return dir_.relativeFilePath(QFileInfo(path).absoluteFilePath());
    }
    // The file at `rel` in the data folder, found as the game finds it.
    // One found only Windows' way is a warning, or where `folded` is given,
    // goes there to be told of with others.
    std::optional<QString> findData(const QString& rel, QStringList* folded = nullptr)
    {
        const auto found = filenames::find(dir_.filePath(rel));
        if (!found || !QFileInfo(found->path).isFile())
            return std::nullopt;
        if (!found->exact && folded)
            *folded << relative(found->path);
        else if (!found->exact)
            warn(relative(found->path), 0, foldedNote(rel, relative(found->path)));
        return found->path;
    }
    void warn(const QString& file, int line, const QString& message)
    {
        found_.push_back({file, line, message, true});
    }

    // Reads a script once, however many jumps name it.
    Script& load(const QString& name)
    {
        auto it = scripts_.find(name);
        if (it != scripts_.end())
            return it->second;
        Script& s = scripts_[name];
        s.file = QDir::cleanPath(QStringLiteral("txt/") + name + QStringLiteral(".txt"));
        s.asked = s.file;
        const QString asked = txtPath_ + name + QStringLiteral(".txt");
        if (!lines::openableName(name)) {
            s.nul = true;
            return s;
        }
        const auto found = filenames::find(asked);
        const QString path = found ? found->path : asked;
        s.outside = !lines::insideFolder(txtPath_, path);
        const QFileInfo info(path);
        if (!info.isFile())
            return s;
        s.exists = true;
        s.folded = !found->exact;
        s.file = relative(path);
        // OPN.TXT listed in the folder is the file "opn" found: read once.
        if (const auto first = byFile_.find(s.file); first != byFile_.end()) {
            const Script& other = scripts_.at(first->second);
            s = other;
            s.asked = QDir::cleanPath(QStringLiteral("txt/") + name + QStringLiteral(".txt"));
            s.folded = !found->exact;
            s.alias = true;
            return s;
        }
        byFile_[s.file] = name;
        s.empty = info.size() == 0;
        if (!s.empty)
            scan(s, path);
        return s;
    }

    void scan(Script& s, const QString& path)
    {
        ScriptReader reader;
        if (!reader.open(path)) {
            s.exists = false;
            add(s.file, 0, QStringLiteral("cannot be read: the game will say \"not found\""));
            return;
        }
        bool left = false;
        int deadLine = 0;
        int no = 0;
        Encoding encoding;
        std::optional<PageFit> fit;
        if (area_)
            fit.emplace(*area_);
        while (const auto raw = reader.readRawLine()) {
            ++no;
            encoding.take(no, *raw);
            if (left) {
                if (deadLine == 0 && !raw->isEmpty())
                    deadLine = no;
                continue;
            }
            const QString line = cp932::decode(*raw);
            if (fit)
                fit->take(no, line);
            if (lines::startsWithKey(line, lines::kEnd)) {
                leaveAt(s, Leave::End, no, line);
                left = true;
                continue;
            }
            const auto probe = lines::substituteTokens(
                line, [](int) { return QString(kSlotMark); }, QString(kScoreMark));
            switch (lines::kindOf(probe.text)) {
            case lines::Kind::Jump:
                leaveAt(s, Leave::Jump, no, line);
                if (probe.text == line)
                    s.target = story::successors(Leave::Jump, line).front();
                else
                    s.anyOf = namesOf(probe.text);
                left = true;
                break;
            case lines::Kind::Judge:
                leaveAt(s, Leave::Judge, no, line);
                left = true;
                break;
            case lines::Kind::Restart:
                leaveAt(s, Leave::Restart, no, line);
                left = true;
                break;
            case lines::Kind::Empty:
                break;
            case lines::Kind::Text:
                s.shows = true;
                if (line.startsWith(lines::kGame))
                    add(s.file, no,
                        QStringLiteral("\">game\" is no directive: the game shows this line as it stands "
                                       "and only ends the page before it"));
                else if (const auto key = lookalikeKey(line))
                    warn(s.file, no,
                        QStringLiteral("looks like %1 but is shown as text: a directive starts the line, "
                                       "in small half-width letters")
                            .arg(quoted(*key)));
                break;
            }
        }
        if (deadLine != 0)
            add(s.file, deadLine,
                QStringLiteral("never read: the script is left at line %1").arg(s.leaveLine));
        reportBytes(s.file, encoding);
        if (fit) {
            fit->finish();
            for (const auto& cut : fit->cuts)
                add(s.file, cut.line, cut.message);
        }
    }

    static void leaveAt(Script& s, Leave how, int no, const QString& line)
    {
        s.leave = how;
        s.leaveLine = no;
        s.leaveText = line;
    }

    void reportBytes(const QString& file, const Encoding& e)
    {
        const QString convert = QStringLiteral(
            "; the game reads Shift_JIS (code page 932) and shows it garbled: convert it with "
            "tools/story/make.py or iconv -t CP932, or save it as Shift_JIS (docs/authoring.md)");
        const auto guess = e.guess();
        switch (guess) {
        case Encoding::Guess::Utf16:
            add(file, 0, QStringLiteral("written in UTF-16") + convert);
            return;  // its line breaks and bytes say nothing more
        case Encoding::Guess::Utf8:
            add(file, 0,
                QStringLiteral("written in UTF-8") + (e.bom ? QStringLiteral(", with a byte order mark") : QString())
                    + convert);
            break;
        case Encoding::Guess::Bom:
            add(file, 1,
                QStringLiteral("begins with a UTF-8 byte order mark (EF BB BF), which the game shows as "
                               "text before the first line (so a directive there is not obeyed): save "
                               "the file without it"));
            break;
        case Encoding::Guess::Cp932:
            break;
        }
        if (guess == Encoding::Guess::Bom || guess == Encoding::Guess::Cp932) {
            for (const auto& [no, bad] : e.invalid)
                add(file, no,
                    QStringLiteral("byte 0x%1 at byte %2 is not valid Shift_JIS (code page 932); "
                                   "the game shows \uFFFD instead")
                        .arg(bad.first, 2, 16, QLatin1Char('0'))
                        .arg(bad.second));
        }
        for (int no : e.loneLf)
            add(file, no,
                QStringLiteral("a lone LF inside the line: the game ends no line there and shows the "
                               "break within this line; end lines with CR LF"));
    }

    void requireScript(const QString& name, const QString& why)
    {
        const Script& s = load(name);
        required_[name] = why;
        if (!s.exists)
            add(s.file, 0, QStringLiteral("missing: ") + why);
        else if (s.folded)
            warn(s.file, 0, foldedNote(s.asked, s.file));
    }

    // Which scripts play can start: from "opn" and "rep", along the one line
    // that leaves each script.
    void reach()
    {
        std::deque<QString> todo{story::kOpening, story::kReview};
        reached_.insert(todo.begin(), todo.end());
        while (!todo.empty()) {
            const QString name = todo.front();
            todo.pop_front();
            for (const QString& n : next(load(name), Spelled::Too))
                if (reached_.insert(n).second)
                    todo.push_back(n);
        }
    }

    // The scripts leaving `s` starts, as the game decides it (every ending a
    // judgement may give); a jump whose name the player's answers spell goes
    // to every script in the txt folder it can spell, if `spelled` says so.
    enum class Spelled { Too, Not };
    QStringList next(const Script& s, Spelled spelled)
    {
        if (!s.startable())
            return {};
        if (!s.anyOf)
            return story::successors(s.leave, s.leaveText);
        QStringList names;
        if (spelled == Spelled::Too)
            for (const QString& other : listed())
                if (s.anyOf->match(other).hasMatch())
                    names << other;
        return names;
    }

    // Every fixed jump, in reachable scripts and the others alike.
    void checkTargets()
    {
        std::set<QString> done;
        for (bool more = true; more;) {
            more = false;
            std::vector<QString> names;
            for (const auto& [name, s] : scripts_)
                if (!done.count(name))
                    names.push_back(name);
            for (const QString& name : names) {
                done.insert(name);
                const Script& s = load(name);
                if (s.startable() && !s.alias && s.leave == Leave::Jump && s.target) {
                    checkTarget(s);
                    more = true;
                }
            }
        }
    }

    void checkTarget(const Script& from)
    {
        const Script& to = load(*from.target);
        const QString jump = quoted(from.leaveText);
        if (to.nul) {
            add(from.file, from.leaveLine,
                jump + QStringLiteral(": the name holds a NUL character; the game will say \"not found\""));
            return;
        }
        if (to.outside)
            warn(from.file, from.leaveLine,
                 jump + QStringLiteral(": the name leads out of the txt folder, to %1; the game opens it, "
                                       "but it is not part of the data folder")
                            .arg(to.file));
        if (to.exists && to.folded)
            warn(from.file, from.leaveLine, jump + QStringLiteral(": ") + foldedNote(to.asked, to.file));
        if (!to.exists)
            add(from.file, from.leaveLine,
                jump + QStringLiteral(": %1 does not exist; the game will say \"not found\"").arg(to.file));
        else if (to.empty)
            add(from.file, from.leaveLine,
                jump + QStringLiteral(": %1 is empty, which the game treats as missing").arg(to.file));
    }

    // The scripts in the txt folder itself, by name.
    const QStringList& listed()
    {
        if (!listed_) {
            listed_ = QStringList();
            const QDir txt(txtPath_);
            const auto entries =
                txt.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& e : entries) {
                const QString fileName = e.fileName();
                // TXT as Windows names it is the same extension.
                if (fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
                    listed_->append(fileName.chopped(4));
            }
        }
        return *listed_;
    }

    void reportUnreached()
    {
        // By file: a name that reaches OPN.TXT reaches it in any case.
        std::set<QString> reachedFiles;
        for (const QString& name : reached_)
            reachedFiles.insert(load(name).file);
        for (const QString& name : listed()) {
            const Script& s = load(name);
            if (reachedFiles.count(s.file))
                continue;
            add(s.file, 0,
                QStringLiteral("never started: no jump from \"%1\" or \"%2\" leads here")
                    .arg(story::kOpening, story::kReview));
        }
    }

    void reportEmpty()
    {
        std::set<QString> told;  // a file two names found is told once
        for (const auto& [name, s] : scripts_) {
            if (!s.exists || !s.empty || !told.insert(s.file).second)
                continue;
            QString message = QStringLiteral("empty (0 bytes): the game treats it as missing");
            if (auto r = required_.find(name); r != required_.end())
                message += QStringLiteral("; ") + r->second;
            add(s.file, 0, message);
        }
    }

    // The scripts a script that shows no line starts at once, within the same
    // click: a loop of them never gives the player a line to read.
    QStringList silentNext(const QString& name)
    {
        const Script& s = load(name);
        if (s.shows)
            return {};
        QStringList following = next(s, Spelled::Not);
        following.removeIf([&](const QString& n) { return !load(n).startable(); });
        return following;
    }

    // The shortest way along silent starts from `from` to `to`; empty if none.
    std::vector<QString> silentPath(const QString& from, const QString& to)
    {
        std::map<QString, QString> cameFrom;
        std::deque<QString> todo{from};
        while (!todo.empty()) {
            const QString at = todo.front();
            todo.pop_front();
            for (const QString& n : silentNext(at)) {
                if (cameFrom.count(n))
                    continue;
                cameFrom[n] = at;
                if (n == to) {
                    std::vector<QString> path{to};
                    for (QString p = at; p != from; p = cameFrom[p])
                        path.push_back(p);
                    path.push_back(from);
                    std::reverse(path.begin(), path.end());
                    return path;
                }
                todo.push_back(n);
            }
        }
        return {};
    }

    void reportSilentChains()
    {
        std::vector<QString> names;
        for (const auto& [name, s] : scripts_)
            if (!s.alias)
                names.push_back(name);
        std::set<QString> onReportedLoop;
        for (const QString& name : names) {
            if (onReportedLoop.count(name))
                continue;
            const auto loop = silentPath(name, name);
            if (loop.empty())
                continue;
            onReportedLoop.insert(loop.begin(), loop.end());
            QStringList shown;
            for (const QString& n : loop)
                shown << quoted(n);
            const Script& s = load(name);
            add(s.file, s.leaveLine,
                QStringLiteral("a chain of scripts that never shows a line: %1 and so on, until the "
                               "game gives up after %2 starts")
                    .arg(shown.join(QStringLiteral(" → ")))
                    .arg(story::kMaxSilentStarts));
        }
    }

    void checkPictures()
    {
        checkPicture(QStringLiteral("ttl"), QStringLiteral("the title picture, shown while a script runs"));
        for (int n = 0; n <= 9; ++n)
            checkPicture(QString::number(n), QStringLiteral("the picture of state %1").arg(n));
        for (int n = 0; n <= 9; ++n)
            checkPicture(QString::number(n) + QLatin1Char('m'),
                         QStringLiteral("the report board's thumbnail of state %1").arg(n));
        // A folder from Windows names all its pictures so: one warning.
        if (!foldedPictures_.isEmpty()) {
            const QString first = foldedPictures_.front();
            QString message = foldedNote(QStringLiteral("img/") + QFileInfo(first).fileName().toLower(), first);
            if (foldedPictures_.size() > 1)
                message += QStringLiteral("; so are %1 other pictures (%2 … %3)")
                               .arg(foldedPictures_.size() - 1)
                               .arg(foldedPictures_[1], foldedPictures_.back());
            warn(first, 0, message);
        }
    }

    void checkPicture(const QString& name, const QString& what)
    {
        QString file = QStringLiteral("img/") + name + QStringLiteral(".gif");
        const auto path = findData(file, &foldedPictures_);
        if (!path) {
            add(file, 0, QStringLiteral("missing: ") + what);
            return;
        }
        file = relative(*path);
        // Read by the game's own reader; the small target keeps a large
        // picture from being held whole.
        const gif::Result r = gif::read(*path, QSize(64, 64));
        const QString nothing = QStringLiteral(": the game draws nothing for ") + what;
        switch (r.outcome) {
        case gif::Outcome::Loaded:
            if (invisible(r.image))
                warn(file, 0,
                     QStringLiteral("every pixel is fully transparent (as a GIF whose codes overflow can "
                                    "decode): the game draws it, and shows nothing for ")
                         + what);
            return;
        case gif::Outcome::Missing:
            add(file, 0, QStringLiteral("cannot be read") + nothing);
            return;
        case gif::Outcome::FileTooLarge:
            add(file, 0,
                QStringLiteral("%1 bytes, more than the %2 MiB a picture file may have")
                        .arg(r.fileBytes)
                        .arg(gif::kMaxFileBytes / (1024 * 1024))
                    + nothing);
            return;
        case gif::Outcome::NotGif:
            add(file, 0,
                QStringLiteral("cannot be decoded: not a GIF, or it ends before its first image is whole")
                    + nothing);
            return;
        case gif::Outcome::TooLarge:
            add(file, 0, tooLarge(r) + nothing);
            return;
        case gif::Outcome::Undecodable:
            add(file, 0, QStringLiteral("its first image cannot be decoded (%1)").arg(r.error) + nothing);
            return;
        }
    }

    static bool invisible(const QImage& image)
    {
        if (!image.hasAlphaChannel())
            return false;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            if (std::any_of(row, row + argb.width(), [](QRgb p) { return qAlpha(p) != 0; }))
                return false;
        }
        return true;
    }

    static QString tooLarge(const gif::Result& r)
    {
        const QString size = QStringLiteral("%1 x %2 pixels").arg(r.size.width()).arg(r.size.height());
        if (r.size.width() > gif::kMaxSide || r.size.height() > gif::kMaxSide)
            return QStringLiteral("%1: a side over %2, the most the game shows").arg(size).arg(gif::kMaxSide);
        if (qint64(r.size.width()) * r.size.height() > gif::kMaxPixels)
            return QStringLiteral("%1: more than the 8192 x 8192 pixels the game shows").arg(size);
        if (r.firstFrame.isEmpty())
            return QStringLiteral("its first image is empty (%1 x %2)")
                .arg(r.firstFrame.width())
                .arg(r.firstFrame.height());
        return QStringLiteral("claims %1, more than its %2 bytes could fill").arg(size).arg(r.fileBytes);
    }

    void checkMusic()
    {
        QString file = QStringLiteral("bgm.wav");
        const auto found = findData(file);
        if (!found) {
            add(file, 0, QStringLiteral("missing: the game plays no music"));
            return;
        }
        const QString path = *found;
        file = relative(path);
        // Asked of the game's own audio back end, on SDL's silent output:
        // what it refuses to open, the game does not play.
        QString why;
        std::int64_t ms = 0;
        if (musicWouldPlay(path, &why, &ms)) {
            if (ms < Bgm::kShortestLoopMs)
                warn(file, 0,
                     QStringLiteral("%1 ms long: music shorter than %2 ms loops with a silence after each play")
                         .arg(ms)
                         .arg(Bgm::kShortestLoopMs));
            return;
        }
        add(file, 0,
            QStringLiteral("the game cannot play it%1: it needs a RIFF WAVE file with a \"fmt \" and a "
                           "\"data\" chunk, in a codec libsndfile decodes (PCM, float, A-law, mu-law, "
                           "MS or IMA ADPCM, GSM 6.10), holding some sound; the game plays no music")
                .arg(why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
    }

    QDir dir_;
    QString txtPath_;
    const std::optional<TextArea> area_ = TextArea::reference();
    QStringList foldedPictures_;
    std::map<QString, QString> byFile_;  // file read -> the name it was read as
    std::map<QString, Script> scripts_;
    std::map<QString, QString> required_;
    std::set<QString> reached_;
    std::optional<QStringList> listed_;
    std::vector<Finding> found_;
};

}  // namespace

bool Report::hasProblems() const
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return !f.warning; });
}

Report check(const QString& folder)
{
    Report report;
    const QFileInfo info(folder);
    if (!info.exists()) {
        report.readable = false;
        report.error = QStringLiteral("%1: no such folder").arg(folder);
        return report;
    }
    if (!info.isDir() || !info.isReadable() || !QDir(folder).isReadable()) {
        report.readable = false;
        report.error = QStringLiteral("%1: not a readable folder").arg(folder);
        return report;
    }
    // The txt or img folder given instead of the data folder that holds it.
    const QDir dir(folder);
    const bool holdsData = filenames::find(dir.filePath(QStringLiteral("txt")))
                           || filenames::find(dir.filePath(QStringLiteral("img")));
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    const QString own = QFileInfo(absolute).fileName();
    if (!holdsData
        && (own.compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0
            || own.compare(QStringLiteral("img"), Qt::CaseInsensitive) == 0)) {
        report.readable = false;
        report.error = QStringLiteral("%1 is the data folder's %2 folder: give the data folder that holds it, %3")
                           .arg(folder, own, QDir::toNativeSeparators(QFileInfo(absolute).path()));
        return report;
    }
    report.findings = Checker(folder).run();
    return report;
}

QString format(const QString& folder, const Finding& finding)
{
    return QStringLiteral("%1:%2: %3%4")
        .arg(QDir(folder).filePath(finding.file))
        .arg(finding.line)
        .arg(finding.warning ? QStringLiteral("warning: ") : QString(), finding.message);
}

}  // namespace datacheck
