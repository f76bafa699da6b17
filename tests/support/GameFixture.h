// A window on a data folder of its own, for tests that drive the game through
// its handlers: scripts are written as Shift_JIS with CR LF, and the message
// box of a failed script start is recorded instead of shown.
#pragma once

#include "app/Fom.h"
#include "music/Mci.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class GameFixture {
public:
    explicit GameFixture(std::uint32_t seed = 1234) : seed_(seed)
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

    // The window, made on first use (start-up runs then).
    Fom& fom()
    {
        if (!fom_) {
            fom_ = std::make_unique<Fom>(dir_.path(), seed_, mci_);
            fom_->setMessageBox([this](const QString& m) { messages << m; });
        }
        return *fom_;
    }

    // Plays a click on the text area as the mouse would: press, then click.
    void click(short button = ClickLabel::Left)
    {
        fom().LblMouseDown(button);
        if (button == ClickLabel::Left || button == ClickLabel::Right)
            fom().LblClick();
    }

    // Text area as shown, with CR LF written as "|" to keep expectations short.
    QString shown() { return QString(fom().Lbl->text()).replace(QStringLiteral("\r\n"), QStringLiteral("|")); }

    bool choicePhase() { return !fom().PicCom->isHidden(); }

    QStringList messages;

private:
    std::uint32_t seed_;
    QTemporaryDir dir_;
    Mci mci_;
    std::unique_ptr<Fom> fom_;
};
