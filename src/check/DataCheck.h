// The author's checker of a data folder: it reads the folder the way the game
// does (the same reader, decoder and line rules) and lists what would go wrong
// in play, so that a story can be tried without playing it through.
#pragma once

#include <QString>
#include <vector>

namespace datacheck {

struct Finding {
    QString file;  // relative to the data folder, with '/': "txt/opn.txt"
    int line = 0;  // from 1; 0 stands for the file as a whole
    QString message;
    bool warning = false;  // worth knowing, but the game plays on as meant
};

struct Report {
    bool readable = true;  // false: the folder itself could not be read
    QString error;         // why, when it could not
    std::vector<Finding> findings;  // by file, then by line

    // Findings other than warnings: what decides the exit status.
    bool hasProblems() const;
};

Report check(const QString& folder);

// "FOLDER/file:line: message", the form editors and compilers use, with
// "warning: " before the message of a warning.
QString format(const QString& folder, const Finding& finding);

}  // namespace datacheck
