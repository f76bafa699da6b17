// mokero-check DATAFOLDER: lists, one per line as "file:line: message", what
// would go wrong when the game plays that data folder.
// Exit status: 0 nothing found but warnings, 1 findings, 2 the folder cannot
// be read.
#include "check/DataCheck.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() == 2 && (args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help"))) {
        out << "usage: mokero-check DATAFOLDER\n"
               "Checks the game's data folder (txt/, img/, bgm.wav) and prints each problem as\n"
               "file:line: message (line 0 is the file as a whole; \"warning: \" before the\n"
               "message of something the game copes with).\n"
               "Exit status: 0 nothing found but warnings, 1 problems found, 2 the folder cannot be read.\n"
               "To play the folder: mokero --data DATAFOLDER\n";
        return 0;
    }
    if (args.size() != 2) {
        err << "usage: mokero-check DATAFOLDER\n";
        return 2;
    }
    const QString folder = args[1];
    const datacheck::Report report = datacheck::check(folder);
    if (!report.readable) {
        err << "mokero-check: " << report.error << "\n";
        return 2;
    }
    for (const auto& f : report.findings)
        out << datacheck::format(folder, f) << "\n";
    return report.hasProblems() ? 1 : 0;
}
