// mokero-check DATAFOLDER: lists, one per line as "file:line: message", what
// would go wrong when the game plays that data folder.
// Exit status: 0 nothing found but warnings, 1 findings, 2 the folder cannot
// be read or the command line is wrong.
#include "check/DataCheck.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

const char kUsage[] = "usage: mokero-check DATAFOLDER\n";

}  // namespace

int main(int argc, char** argv)
{
    // The text area is measured with the game's fonts, which takes Qt's font
    // database, and so a platform: one that needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes (no XDG_RUNTIME_DIR, say) are no findings.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList folders;
    bool optionsEnd = false;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        if (optionsEnd || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            folders << a;
        } else if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            out << kUsage
                << "Checks the game's data folder (txt/, img/, bgm.wav) and prints each problem as\n"
                   "file:line: message (line 0 is the file as a whole; \"warning: \" before the\n"
                   "message of something the game copes with).\n"
                   "Exit status: 0 nothing found but warnings (or nothing at all), 1 problems found,\n"
                   "2 the folder cannot be read or the command line is wrong.\n"
                   "To play the folder: mokero --data DATAFOLDER (--start NAME begins at script NAME)\n";
            return 0;
        } else {
            err << "mokero-check: unknown option '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (folders.size() != 1) {
        err << kUsage;
        return 2;
    }
    const QString folder = folders.front();
    const datacheck::Report report = datacheck::check(folder);
    if (!report.readable) {
        err << "mokero-check: " << report.error << "\n";
        return 2;
    }
    for (const auto& f : report.findings)
        out << datacheck::format(folder, f) << "\n";
    return report.hasProblems() ? 1 : 0;
}
