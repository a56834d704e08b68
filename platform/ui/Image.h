#pragma once
// The image control: shows its picture at its own size or stretched to the
// control's size, drawing it at paint time (when a deferred JPEG decodes).

#include "platform/Graphics.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);

    TPicture& Picture() { return Picture_; }
    bool Stretch() const { return Stretch_; }
    void SetStretch(bool value);

    // Mouse events with the pointer in the control's coordinates; moves
    // are reported with and without a button held.
    std::function<void(int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(int x, int y)> OnMouseUp;
    // After each paint, the picture drawn.
    std::function<void()> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Paint(const QRegion& exposed);
    void PictureChanged();
    void ReportLater(const std::exception& e);

    // What a reduced picture looks like at the control's size, drawn once.
    void DrawScaled(QPainter& painter, TGraphic& graphic);

    TPicture Picture_;
    bool Stretch_ = false;
    QPixmap Scaled_;
    // A picture that failed to draw is reported once, outside the paint.
    bool Failed_ = false;
};
