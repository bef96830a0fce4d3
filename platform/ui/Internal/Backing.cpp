/*
 * Gives windows that Qt does not draw a widget painting from its own QImage, plus an optional
 * child overlay widget whose image is XORed onto the screen above that widget and its children.
 * Callers draw into the images from BackingImage and OverlayImage, then call ShowChanged to get
 * them repainted. The backing image is grown or cropped to the widget's size on paint, resize and
 * access, keeping its top-left pixels and filling new area white. Resizes and shows invalidate the
 * window's client area so its procedure redraws.
 */
#include "platform/ui/Internal/Backing.h"

#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Paint.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace zor::platform::ui::internal {
namespace {

// Shows XOR marks: its image holds the bits to flip in what lies below.
class OverlayWidget final : public QWidget {
public:
    explicit OverlayWidget(QWidget* parent) : QWidget(parent)
    {
        // Clicks pass through to the widgets below, and with no system background only the XOR
        // drawing changes the screen.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(0, 0, parent->width(), parent->height());
        image = QImage(size(), QImage::Format_RGB32);
        image.fill(0);
        show();
        // Raising puts it above its siblings, so the marks land over the widget's children too.
        raise();
    }

    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // XOR with 0 leaves the destination unchanged, so the zero-filled image shows nothing
        // until bits are set.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.drawImage(event->rect(), image, event->rect());
    }
};

OverlayWidget* FindOverlay(QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* overlay = dynamic_cast<OverlayWidget*>(child))
            return overlay;
    return nullptr;
}

class BackedWidget final : public QWidget {
public:
    explicit BackedWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QImage image;
    QPointer<OverlayWidget> overlay;

    void Fit()
    {
        // After the first call the image always matches the widget before it is drawn or handed
        // out. Going from 100x50 to 120x50 keeps the old 100 columns and adds 20 white ones;
        // shrinking crops.
        if (image.size() == size())
            return;
        QImage grown(size(), QImage::Format_RGB32);
        grown.fill(Qt::white);
        QPainter painter(&grown);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(grown);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Fit();
        QPainter painter(this);
        painter.drawImage(event->rect(), image, event->rect());
    }

    void resizeEvent(QResizeEvent*) override
    {
        Fit();
        // The window's procedure must repaint, since only the old pixels survive the resize.
        InvalidateMe();
    }

    void showEvent(QShowEvent*) override { InvalidateMe(); }

private:
    void InvalidateMe()
    {
        UiState* state = State();
        if (!state)
            return;
        // A widget with no window record is left alone.
        if (const auto found = state->widgetWindows.find(this); found != state->widgetWindows.end())
            InvalidateClient(found->second);
    }
};

} // namespace

QWidget* NewBackedWidget(QWidget* parent)
{
    // The image is made at first use: until the window's rectangle is applied
    // the widget has Qt's default size, far larger than most windows.
    return new BackedWidget(parent);
}

QImage* BackingImage(QWidget* widget)
{
    auto* backed = dynamic_cast<BackedWidget*>(widget);
    if (!backed)
        return nullptr;
    // The image object stays the same member, but its pixels are replaced at the next size change.
    backed->Fit();
    return &backed->image;
}

QImage* OverlayImage(QWidget* widget)
{
    if (!widget)
        return nullptr;
    OverlayWidget* overlay = FindOverlay(widget);
    if (!overlay)
        overlay = new OverlayWidget(widget);
    // A new size discards every existing mark.
    if (overlay->size() != widget->size()) {
        overlay->setGeometry(0, 0, widget->width(), widget->height());
        overlay->image = QImage(widget->size(), QImage::Format_RGB32);
        overlay->image.fill(0);
    }
    overlay->raise();
    return &overlay->image;
}

void ClearOverlay(QWidget* widget, const RECT& area)
{
    if (!widget)
        return;
    OverlayWidget* overlay = FindOverlay(widget);
    if (!overlay)
        return;
    // RECT {10,10,30,20} becomes a 20x10 rectangle at (10,10), clipped to the image.
    const QRect rect = QRect(area.left, area.top, area.right - area.left, area.bottom - area.top) & overlay->image.rect();
    QPainter painter(&overlay->image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, QColor::fromRgb(0, 0, 0));
    painter.end();
    overlay->update(rect);
}

void ShowChanged(QWidget* widget)
{
    if (!widget)
        return;
    widget->update();
    if (auto* overlay = FindOverlay(widget))
        overlay->update();
}

} // namespace zor::platform::ui::internal
