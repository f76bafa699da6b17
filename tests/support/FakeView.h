// A view that only remembers what it was asked to show: the pictures drawn
// (null when cleared, or when a thumbnail drawn fails to decode) and the
// messages. Everything else the tests read from
// the state record, which the procedures write before they call the view.
#pragma once

#include "core/View.h"

#include <QStringList>
#include <array>
#include <functional>

class FakeView final : public View {
public:
    void showText(const QString&) override {}
    void showScore(const QString&) override {}
    void showReportSlot(int, const QString&) override {}
    void showAnswerCaption(int, const QString&) override {}
    void setPanelShown(Panel, bool) override {}
    void clearPic() override { pic = QImage(); }
    void drawPic(const QImage& picture) override { pic = picture; }
    void clearPicRep(int n) override
    {
        picRep[n] = QImage();
        picRepDrawn[n] = false;
    }
    void drawPicRep(int n, const Picture& picture) override
    {
        picRep[n] = picture.image();  // null when the picture fails to decode
        picRepDrawn[n] = true;
    }
    void setTimerInterval(Timer, int) override {}
    void setTimerEnabled(Timer, bool) override {}
    void showMessage(const QString& text) override
    {
        messages << text;
        if (onMessage)
            onMessage();
    }

    QImage pic;
    std::array<QImage, kMoods> picRep;
    std::array<bool, kMoods> picRepDrawn{};
    QStringList messages;
    std::function<void()> onMessage;  // while the message would be up
};
