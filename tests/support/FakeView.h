// A view that only remembers what it was asked to show: the pictures drawn
// (null when cleared, or when a thumbnail drawn fails to decode), the
// messages, and every call in order as one line of `log`. Everything else the tests read from the state record, which the
// procedures write before they call the view.
#pragma once

#include "core/View.h"

#include <QStringList>
#include <array>
#include <functional>

class FakeView final : public View {
public:
    void showText(const QString& text) override { log << "text " + text; }
    void showScore(const QString& text) override { log << "score " + text; }
    void showReportSlot(int n, const QString& text) override { log << QStringLiteral("slot %1 %2").arg(n).arg(text); }
    void showAnswerCaption(int n, const QString& text) override
    {
        log << QStringLiteral("caption %1 %2").arg(n).arg(text);
    }
    void setPanelShown(Panel panel, bool shown) override
    {
        log << QStringLiteral("panel %1 %2").arg(int(panel)).arg(shown);
    }
    void clearPic() override
    {
        pic = QImage();
        log << "clear pic";
    }
    void drawPic(const QImage& picture) override
    {
        pic = picture;
        log << QStringLiteral("draw pic %1").arg(picture.pixel(0, 0), 0, 16);
    }
    void clearPicRep(int n) override
    {
        picRep[n] = QImage();
        picRepDrawn[n] = false;
        log << QStringLiteral("clear thumbnail %1").arg(n);
    }
    void drawPicRep(int n, const Picture& picture) override
    {
        thumbnail[n] = picture;
        if (!lazyThumbnails)
            picRep[n] = picture.image();  // null when the picture fails to decode
        picRepDrawn[n] = true;
        log << QStringLiteral("draw thumbnail %1").arg(n);
    }
    void setTimerInterval(Timer t, int ms) override { log << QStringLiteral("interval %1 %2").arg(int(t)).arg(ms); }
    void setTimerEnabled(Timer t, bool on) override { log << QStringLiteral("timer %1 %2").arg(int(t)).arg(on); }
    void showMessage(const QString& text) override
    {
        messages << text;
        log << "message " + text;
        if (onMessage)
            onMessage();
    }

    QImage pic;
    std::array<QImage, kMoods> picRep;    // decoded as drawn, unless lazyThumbnails
    std::array<Picture, kMoods> thumbnail;  // as drawn
    std::array<bool, kMoods> picRepDrawn{};
    bool lazyThumbnails = false;
    QStringList messages;
    QStringList log;
    std::function<void()> onMessage;  // while the message would be up
};
