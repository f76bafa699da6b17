#include "app/BacklogView.h"

#include "app/ClickLabel.h"
#include "app/Controls.h"
#include "app/PicturePanel.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// A click anywhere on the panel closes it; it does not reach the text area
// under it.
class BacklogPanel : public QLabel {
public:
    BacklogPanel(std::function<void()> clicked, QWidget* parent) : QLabel(parent), clicked_(std::move(clicked)) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        e->accept();
        clicked_();
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

private:
    std::function<void()> clicked_;
};

}  // namespace

BacklogView::BacklogView(QWidget& window, const Controls& controls, std::function<void(const QString&)> say)
    : QObject(&window), c_(controls), say_(std::move(say))
{
    panel_ = new BacklogPanel([this] { close(); }, &window);
    panel_->setObjectName(QStringLiteral("Backlog"));
    panel_->setAccessibleName(QStringLiteral("読んだページ"));
    panel_->setTextFormat(Qt::PlainText);
    panel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel_->setWordWrap(true);
    panel_->setAutoFillBackground(true);
    panel_->hide();
}

void BacklogView::older()
{
    if (log_.older())
        show();
}

void BacklogView::newer()
{
    log_.newer();
    if (log_.isOpen())
        show();
    else
        close();
}

void BacklogView::close()
{
    log_.close();
    panel_->hide();
}

// Over the text area as it stands now, in its font and colours, and under
// the choice panel, whose buttons stay where the player sees them.
void BacklogView::show()
{
    const QString where = QStringLiteral("［読んだページ %1/%2］").arg(log_.position()).arg(log_.size());
    panel_->setGeometry(c_.Lbl->geometry());
    panel_->setFont(c_.Lbl->font());
    QPalette p = c_.Lbl->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel_->setPalette(p);
    const QString shown = where + QLatin1Char('\n') + log_.page();
    panel_->setText(shown);
    // A reader that looks at the panel reads the page with its place.
    panel_->setAccessibleDescription(shown);
    panel_->raise();
    panel_->stackUnder(c_.PicCom);
    panel_->show();
    say_(shown);
}
