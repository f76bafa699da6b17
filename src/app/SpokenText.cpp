#include "app/SpokenText.h"

namespace {

const QChar kPageEnd(0x25BC);  // ▼
const QChar kMidPage(0x25BD);  // ▽
const QString kBreak = QStringLiteral("\r\n");

}  // namespace

QString SpokenText::visible(const QString& text)
{
    QString t = text;
    t.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return t;
}

QString SpokenText::readable(const QString& shown)
{
    QString t = visible(shown);
    if (t.endsWith(kPageEnd) || t.endsWith(kMidPage))
        t.chop(1);
    if (t.startsWith(kBreak))
        t.remove(0, kBreak.size());
    t.replace(kBreak, QStringLiteral("\n"));
    return t;
}

void SpokenText::show(const QString& shown)
{
    // The engine adds a line to the page unless the page had ended: the old
    // text (less its mid-page mark), a line break and the new line.
    QString base = shown_;
    const bool ended = base.endsWith(kPageEnd);
    if (base.endsWith(kMidPage))
        base.chop(1);
    const bool grows = !ended && shown.startsWith(base + kBreak);
    if (!grows)
        replaced_ = true;
    shown_ = shown;
    pending_ = readable(shown);
    changed_ = true;
}

std::optional<SpokenText::Change> SpokenText::take()
{
    if (!changed_)
        return std::nullopt;
    Change c;
    if (replaced_) {
        c.removed = told_;
        c.inserted = pending_;
    } else {
        c.insertedAt = int(told_.size());
        c.inserted = pending_.mid(told_.size());
    }
    told_ = pending_;
    changed_ = replaced_ = false;
    if (c.removed.isEmpty() && c.inserted.isEmpty())
        return std::nullopt;
    return c;
}
