// A picture as the game holds it: decoded, or a file's bytes read and
// checked but decoded only when first looked at. The report thumbnails are
// read at every layout pass but seen only when the board is shown, so their
// decoding waits until then; what is shown is still the file as it was read.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>

class Picture {
public:
    // Decodes `bytes`, which a reader has checked, into a picture of at most
    // `target` (invalid: the natural size); a null image when that fails.
    using Decoder = std::function<QImage(const QByteArray& bytes, QSize target)>;

    Picture() = default;
    explicit Picture(QImage image) : size_(image.size()), d_(std::make_shared<Data>())
    {
        d_->image = std::move(image);
    }
    Picture(QByteArray bytes, QSize size, QSize target, Decoder decode)
        : size_(size), d_(std::make_shared<Data>(Data{{}, std::move(bytes), target, decode}))
    {
    }

    bool isNull() const { return !d_; }
    // The natural size, known without decoding.
    QSize size() const { return size_; }

    // The picture, decoded at the first call; copies share the decoding.
    const QImage& image() const
    {
        static const QImage none;
        if (!d_ || d_->decoding)
            return none;  // a paint during the decoding's turns shows no picture yet
        if (d_->decode)
            decodeWith(d_->decode);
        return d_->image;
    }

    bool decoded() const { return !d_ || !d_->decode; }
    // Decodes now, with `decode` instead of the picture's own decoder (one
    // that gives the window its turns); nothing if already decoded.
    void decodeWith(const Decoder& decode) const
    {
        if (decoded() || d_->decoding)
            return;
        d_->decoding = true;
        d_->image = decode(d_->bytes, d_->target);
        d_->decoding = false;
        d_->decode = nullptr;
        d_->bytes = QByteArray();
    }
    // The memory it holds: its pixels once decoded, its file's bytes before.
    qint64 bytes() const { return !d_ ? 0 : decoded() ? d_->image.sizeInBytes() : d_->bytes.size(); }

private:
    struct Data {
        QImage image;
        QByteArray bytes;  // until decoded
        QSize target;
        Decoder decode = nullptr;
        bool decoding = false;
    };
    QSize size_;
    std::shared_ptr<Data> d_;
};
