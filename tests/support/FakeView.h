// A view that only remembers what it was asked to show: the pictures drawn
// (null when cleared) and the messages. Everything else the tests read from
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
    void clearPicRep(int n) override { picRep[n] = QImage(); }
    void drawPicRep(int n, const Picture& picture) override { picRep[n] = picture.image(); }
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
    QStringList messages;
    std::function<void()> onMessage;  // while the message would be up
};
