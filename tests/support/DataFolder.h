// A data folder of a test's own: txt/ and img/ in a temporary folder, and
// scripts written as Shift_JIS with CR LF.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

class DataFolder {
public:
    DataFolder()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("txt"));
        QDir(dir_.path()).mkpath(QStringLiteral("img"));
    }

    QString path() const { return dir_.path(); }
    QString txtPath(const QString& name) const { return dir_.filePath(QStringLiteral("txt/") + name + ".txt"); }

    static QByteArray sjis(const QString& text)
    {
        QStringEncoder enc("Shift_JIS");
        return enc.encode(text);
    }

    // Writes a script; every line is followed by CR LF.
    void script(const QString& name, const QStringList& lines) const
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += sjis(l) + "\r\n";
        raw(QStringLiteral("txt/") + name + ".txt", bytes);
    }

    void raw(const QString& relPath, const QByteArray& bytes) const
    {
        QFile f(dir_.filePath(relPath));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

private:
    QTemporaryDir dir_;
};
