// The game's one window: its controls, the state record every subsystem
// shares, and the procedures of every subsystem. Each subsystem implements
// its procedures in its own folder (script/, game/, picture/, music/); this
// class only holds them together, as the window holds the controls.
#pragma once

#include "app/ClickLabel.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"
#include "app/Rnd.h"
#include "script/FileTable.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Bgm;
class Mci;

class Fom : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoods = 10;
    // Script starts nested inside one another (a script whose first line
    // jumps to itself, an "opn" that begins with ">end") stop at this depth.
    static constexpr int kMaxScriptNesting = 64;

    // `appDir` is the folder that holds the data folder (the program's own
    // folder in the game); `seed` seeds the one random sequence; `mci` is the
    // command-string audio layer the music is played through.
    Fom(const QString& appDir, std::uint32_t seed, Mci& mci, QWidget* parent = nullptr);
    ~Fom() override;

    // ---- the state record ----
    QString AppPath;
    QString ImgPath;
    QString TxtPath;
    short TxtNo = 0;
    std::uint8_t LineCnt = 0;
    QString NextLine;
    QString LineMark;
    bool PageStop = false;
    short Score = 0;
    std::array<QString, kMoods> MoodName;
    std::array<QString, kMoods> MoodHint;
    short StateNo = 0;

    // ---- controls (owned by their Qt parents) ----
    GameTimer* TimSay = nullptr;
    PicturePanel* PicCom = nullptr;
    std::vector<QPushButton*> ComRepSee;  // 0 on PicCom, 1 on PicRepBak
    std::vector<QPushButton*> Com;        // answer buttons on PicCom
    std::vector<QLabel*> LblSeikai;       // 0 on PicCom, 1 on PicRepBak
    PicturePanel* E = nullptr;            // hidden scratch picture
    QImage EPicture;                      // what E holds (its natural size)
    PicturePanel* Pic = nullptr;
    GameTimer* BgmTim = nullptr;
    GameTimer* TimMokero = nullptr;
    PicturePanel* PicRepBak = nullptr;
    QPushButton* ComRep = nullptr;
    std::vector<PicturePanel*> PicRep;
    std::vector<QLabel*> LblRep;
    ClickLabel* Lbl = nullptr;

    // ---- window events (app/) ----
    void FormLoad();
    void FormResize();
    void FormActivate();  // a new game

    // ---- scripts (script/) ----
    void TxtOpen(const QString& name);
    void TxtEnd();
    void SaySet(const QString& text);
    void TxtNext();
    void TimSayTimer();
    void LblMouseDown(short button);
    void LblClick();

    // ---- the observation game (game/) ----
    void TimMokeroTimer();
    void ComClick(int index);
    void ComRepSeeClick(int index);
    void ComRepClick();

    // ---- pictures (picture/) ----
    void PicDraw(const QString& name);
    void PicDraw(int number) { PicDraw(QString::number(number)); }
    // False when the thumbnail file could not be loaded (the caller decides).
    bool PicRepDraw(int n);

    // ---- music (music/) ----
    void BgmTimTimer();
    Bgm& bgm() { return *bgm_; }

    // ---- helpers for the toolkit facilities ----
    FileTable& files() { return files_; }
    Rnd& rnd() { return rnd_; }
    // The modal message of a script that cannot be started. Tests replace it
    // so that nothing waits for a click.
    void setMessageBox(std::function<void(const QString&)> show) { messageBox_ = std::move(show); }
    void showMessage(const QString& text);

    // Twips per pixel on this window's screen (15 at 96 dpi).
    double twipsPerPixel() const;
    // The window's outer size and place, and the screen's size, in twips.
    double HeightTw() const;
    double WidthTw() const;
    void setHeightTw(double tw);
    void setWidthTw(double tw);
    void setLeftTw(double tw);
    void setTopTw(double tw);
    double ScreenWidthTw() const;
    double ScreenHeightTw() const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void createControls();
    QPushButton* makeButton(const QString& name, QWidget* parent);
    QLabel* makeLabel(const QString& name, QWidget* parent);
    void failStart(const QString& message);

    QString dataDir_;
    Rnd rnd_;
    FileTable files_;
    std::unique_ptr<Bgm> bgm_;
    std::function<void(const QString&)> messageBox_;
    bool activatedOnce_ = false;
    int scriptNesting_ = 0;
    int resizeDepth_ = 0;
};
