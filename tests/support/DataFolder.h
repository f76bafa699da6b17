// A data folder of a test's own: txt/ and img/ in a temporary folder (or an
// empty folder, for tests that lay it out themselves), and scripts written
// as Shift_JIS with CR LF.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

class DataFolder {
public:
    enum class Start { GameFolders, Empty };

    explicit DataFolder(Start start = Start::GameFolders)
    {
        if (start == Start::GameFolders) {
            QDir(dir_.path()).mkpath(QStringLiteral("txt"));
            QDir(dir_.path()).mkpath(QStringLiteral("img"));
        }
    }

    QString path() const { return dir_.path(); }
    QString filePath(const QString& relPath) const { return dir_.filePath(relPath); }
    QString txtPath(const QString& name) const { return dir_.filePath(QStringLiteral("txt/") + name + ".txt"); }

    static QByteArray sjis(const QString& text)
    {
        QStringEncoder enc("Shift_JIS");
        return enc.encode(text);
    }

    // A script's bytes: every line in Shift_JIS followed by CR LF.
    static QByteArray scriptBytes(const QStringList& lines)
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += sjis(l) + "\r\n";
        return bytes;
    }

    void script(const QString& name, const QStringList& lines) const
    {
        raw(QStringLiteral("txt/") + name + ".txt", scriptBytes(lines));
    }

    // Writes a file, and the folders it lies in; its path.
    QString raw(const QString& relPath, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(relPath);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

private:
    QTemporaryDir dir_;
};
