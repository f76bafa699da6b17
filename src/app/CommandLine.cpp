// The game's options are few, and --data must keep its folder's bytes as they
// are (QCommandLineParser would turn them into text first), so they are read
// here by hand.
#include "app/CommandLine.h"

namespace {

// Starts from a fresh record, so options read before the mistake do not travel with the error.
CommandLine fail(const QString& why)
{
    CommandLine c;
    c.action = CommandLine::Action::Fail;
    c.error = QStringLiteral("mokero: %1 (mokero --help lists the options)").arg(why);
    return c;
}

// For messages and the script's name only; dataDir keeps its bytes and does not pass through here.
QString shown(const QByteArray& arg)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(arg);  // main.cpp takes Windows' arguments wide
#else
    return QString::fromLocal8Bit(arg);
#endif
}

}  // namespace

// Reads from left to right and returns at the first argument it cannot use, so a mistake after
// --help still gives Fail. A repeated --data or --start replaces the earlier one, and an empty
// list gives Play with both names empty.
CommandLine parseCommandLine(const std::vector<QByteArray>& args)
{
    CommandLine c;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const QByteArray& a = args[i];
        // After -- every argument is refused, even --help, since the game takes no plain ones; a
        // lone - counts as plain too.
        if (optionsEnd || !a.startsWith('-') || a == "-")
            return fail(QStringLiteral("unexpected argument '%1'").arg(shown(a)));
        if (a == "--") {
            optionsEnd = true;
        } else if (a == "-h" || a == "--help") {
            // The first of --help and --version wins: "--version --help" stays Version.
            if (c.action == CommandLine::Action::Play)
                c.action = CommandLine::Action::Help;
        } else if (a == "--version") {
            if (c.action == CommandLine::Action::Play)
                c.action = CommandLine::Action::Version;
        } else if (a == "--data" || a.startsWith("--data=")) {
            QByteArray dir;
            if (a == "--data") {
                if (i + 1 == args.size())
                    return fail(QStringLiteral("--data needs a folder"));
                // The next argument is taken whatever it looks like, so "--data --help" names a
                // folder called --help; the step of i keeps the loop from reading it again as an
                // option.
                dir = args[++i];
            } else {
                dir = a.mid(7);
            }
            // An empty dataDir stands for the folder beside the program, so an empty name must not
            // get through as one.
            if (dir.isEmpty())
                return fail(QStringLiteral("--data needs a folder"));
            c.dataDir = dir;
        } else if (a == "--start" || a.startsWith("--start=")) {
            QByteArray name;
            if (a == "--start") {
                if (i + 1 == args.size())
                    return fail(QStringLiteral("--start needs a script name"));
                name = args[++i];
            } else {
                name = a.mid(8);
            }
            // The file's name works as well as the script's.
            if (name.endsWith(".txt"))
                name.chop(4);
            // Tested after the ending is cut, so --start=.txt is refused just like --start=.
            if (name.isEmpty())
                return fail(QStringLiteral("--start needs a script name"));
            c.startScript = shown(name);
        } else {
            return fail(QStringLiteral("unknown option '%1'").arg(shown(a)));
        }
    }
    return c;
}

QString commandLineHelp()
{
    return QStringLiteral(
        "usage: mokero [--data DATAFOLDER] [--start NAME]\n"
        "Plays もけろさん with the data folder beside the program (txt/, img/, bgm.wav).\n"
        "\n"
        "  --data DATAFOLDER  play the data folder DATAFOLDER instead, to try a story\n"
        "                     of your own (mokero-check DATAFOLDER lists its problems)\n"
        "  --start NAME       begin the first game at the script txt/NAME.txt instead\n"
        "                     of the opening, to read an ending (end0, end1) or the\n"
        "                     review (rep) at once\n"
        "  -h, --help         print this help and exit\n"
        "  --version          print the version and exit\n");
}
