#include "platform/ui/Image.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    Picture_.OnChange = [this] { PictureChanged(); };
    setMouseTracking(true);
}

namespace {

void Report(const std::function<void(int, int)>& handler, const QMouseEvent* event)
{
    if (handler) {
        const QPoint at = event->position().toPoint();
        Guard([&] { handler(at.x(), at.y()); });
    }
}

}  // namespace

void TImage::mousePressEvent(QMouseEvent* event)
{
    Report(OnMouseDown, event);
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    Report(OnMouseMove, event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    Report(OnMouseUp, event);
}

void TImage::SetStretch(bool value)
{
    if (value != Stretch_) {
        Stretch_ = value;
        Scaled_ = QPixmap();
        update();
    }
}

void TImage::PictureChanged()
{
    Failed_ = false;
    Scaled_ = QPixmap();
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    Paint(event->region());
    if (OnPaint)
        OnPaint();
}

void TImage::Paint(const QRegion& exposed)
{
    TGraphic* graphic = Picture_.Graphic();
    if (!graphic || Failed_)
        return;
    QPainter painter(this);
    // What is not exposed need not be drawn: graphics read the clip.
    painter.setClipRegion(exposed);
    try {
        const bool reduced =
            std::int64_t(width()) * height() < std::int64_t(graphic->GetWidth()) * graphic->GetHeight();
        if (Stretch_ && reduced) {
            DrawScaled(painter, *graphic);
        } else {
            // At its own size or enlarged, the picture is drawn only where
            // it is exposed: an enlargement is never held whole.
            TCanvas canvas(painter);
            graphic->Draw(canvas, Stretch_ ? Rect(0, 0, width(), height())
                                           : Rect(0, 0, graphic->GetWidth(), graphic->GetHeight()));
        }
    } catch (const std::exception& e) {
        ReportLater(e);
    }
}

void TImage::DrawScaled(QPainter& painter, TGraphic& graphic)
{
    if (Scaled_.size() != size()) {
        TBitmap scaled;
        scaled.SetSize(width(), height());
        scaled.Canvas().StretchDraw(Rect(0, 0, width(), height()), graphic);
        Scaled_ = QPixmap::fromImage(scaled.Image());
    }
    painter.drawPixmap(0, 0, Scaled_);
}

void TImage::ReportLater(const std::exception& e)
{
    Failed_ = true;
    const auto* own = dynamic_cast<const Exception*>(&e);
    const Exception copy(own ? own->Message : AnsiString(e.what()));
    QTimer::singleShot(0, this, [copy] { HandleException(copy); });
}
