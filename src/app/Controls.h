// The window's controls under the names the game gives them; an element of
// a control array is named like "Com(3)". The window (Fom) makes them and
// hands this record to the parts that work on them; anything outside the
// window finds them by name with Controls::of.
#pragma once

#include <QString>
#include <vector>

class ClickLabel;
class GameTimer;
class PicturePanel;
class QLabel;
class QPushButton;
class QWidget;

struct Controls {
    GameTimer* TimSay = nullptr;
    PicturePanel* PicCom = nullptr;
    std::vector<QPushButton*> ComRepSee;  // 0 on PicCom, 1 on PicRepBak
    std::vector<QPushButton*> Com;        // answer buttons on PicCom
    std::vector<QLabel*> LblSeikai;       // 0 on PicCom, 1 on PicRepBak
    PicturePanel* Pic = nullptr;
    GameTimer* BgmTim = nullptr;
    GameTimer* TimMokero = nullptr;
    PicturePanel* PicRepBak = nullptr;
    QPushButton* ComRep = nullptr;
    std::vector<PicturePanel*> PicRep;
    std::vector<QLabel*> LblRep;
    ClickLabel* Lbl = nullptr;

    // The name of element `index` of a control array.
    static QString element(const char* array, int index);
    // The controls of `window`, found by name; a control it lacks is null,
    // and an array ends at its first missing element.
    static Controls of(const QWidget& window);
};
