#pragma once

#include <QFrame>
#include <QImage>

// A picture display that draws its picture on whole device pixels: every
// picture pixel fills exactly the device pixels of the logical pixel it sits
// on (device_pixels.h), in exactly its colour. QLabel would scale the picture
// as a whole at a fractional or doubled display scale, blending the edges of
// neighbouring pixels and shifting them by one device pixel.
class PictureDisplay : public QFrame {
    Q_OBJECT

public:
    explicit PictureDisplay(QWidget* parent);

    // Shows `picture` centred inside the frame; a null image clears it.
    void setPicture(const QImage& picture);
    bool showsPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
