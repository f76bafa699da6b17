// A window on a data folder of its own, for tests that need the widgets: the
// message box of a failed script start is recorded instead of shown.
#pragma once

#include "DataFolder.h"
#include "Player.h"
#include "WindowControls.h"
#include "app/Fom.h"
#include "music/Mci.h"

#include <memory>
#include <optional>

class GameFixture : public DataFolder {
public:
    explicit GameFixture(std::uint32_t seed = 1234) : seed_(seed) {}

    // The window, made on first use (start-up runs then).
    Fom& fom()
    {
        if (!fom_) {
            fom_ = std::make_unique<Fom>(path(), seed_, mci_);
            fom_->setMessageBox([this](const QString& m) { messages << m; });
        }
        return *fom_;
    }
    Game& game() { return fom().game(); }
    // The window's controls, found by name once.
    const Controls& ui()
    {
        if (!ui_)
            ui_ = Controls::of(fom());
        return *ui_;
    }

    void click(short button = ClickLabel::Left) { player::click(game(), button); }

    // The text area as the label shows it.
    QString shown() { return player::oneLine(ui().Lbl->text()); }

    bool choicePhase() { return !ui().PicCom->isHidden(); }

    QStringList messages;

private:
    std::uint32_t seed_;
    Mci mci_;
    std::unique_ptr<Fom> fom_;
    std::optional<Controls> ui_;
};
