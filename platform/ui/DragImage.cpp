/*
 * Keeps one drag image in process-wide state and shows it as a mouse-transparent label inside the
 * lock window's top-level widget. BeginDrag takes the image and hotspot, DragEnter sets the lock
 * window and shows the label, DragMove repositions it, DragLeave hides it while the drag goes on,
 * and EndDrag hides it and resets everything.
 */
#include "platform/ui/DragImage.h"

#include "platform/ui/Internal/ImageLists.h"
#include "platform/ui/Internal/UiState.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace zor::platform::ui {
namespace {

// `at` is the drag point relative to the lock window; `shown` is a QPointer, so it reads null once
// Qt deletes the label along with its parent widget.
struct DragState {
    bool dragging = false;
    QImage image;
    POINT hotspot;
    HWND lock = nullptr;
    POINT at;
    QPointer<QLabel> shown;
};

DragState& Drag()
{
    static DragState drag;
    return drag;
}

void Hide(DragState& drag)
{
    // Clearing `lock` makes DragMove answer FALSE until the next DragEnter.
    delete drag.shown.data();
    drag.shown = nullptr;
    drag.lock = nullptr;
}

// Places the image over the lock window's top-level widget, above its children.
bool Show(DragState& drag)
{
    internal::UiState* const state = internal::State();
    const internal::WindowRecord* const lock = state ? internal::Find(*state, drag.lock) : nullptr;
    const internal::WindowRecord* const root = lock ? internal::Find(*state, internal::Root(*state, drag.lock)) : nullptr;
    if (!root || !root->widget)
        return false;
    if (!drag.shown) {
        drag.shown = new QLabel(root->widget);
        drag.shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        drag.shown->setAttribute(Qt::WA_TranslucentBackground);
        drag.shown->setPixmap(QPixmap::fromImage(drag.image));
        drag.shown->resize(drag.image.size());
    }
    const POINT lockOrigin = internal::WindowOrigin(*state, *lock);
    const POINT rootOrigin = internal::WindowOrigin(*state, *root);
    // The lock window's offset inside the root, plus the drag point, less the hotspot, so that the
    // hotspot's pixel lands on the drag point.
    drag.shown->move(lockOrigin.x - rootOrigin.x + drag.at.x - drag.hotspot.x, lockOrigin.y - rootOrigin.y + drag.at.y - drag.hotspot.y);
    drag.shown->raise();
    drag.shown->show();
    return true;
}

} // namespace

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspotX, int hotspotY)
{
    DragState& drag = Drag();
    const QImage image = internal::ComposedImage(list, index, 0);
    if (drag.dragging || image.isNull())
        return FALSE;
    drag.dragging = true;
    drag.image = image;
    drag.hotspot = POINT{hotspotX, hotspotY};
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y)
{
    DragState& drag = Drag();
    if (!drag.dragging)
        return FALSE;
    // A new lock window drops the label, which belongs to the former window's top-level widget.
    if (drag.lock != lock)
        Hide(drag);
    drag.lock = lock;
    drag.at = POINT{x, y};
    return Show(drag) ? TRUE : FALSE;
}

BOOL ImageList_DragMove(int x, int y)
{
    DragState& drag = Drag();
    if (!drag.dragging)
        return FALSE;
    drag.at = POINT{x, y};
    return drag.lock && Show(drag) ? TRUE : FALSE;
}

BOOL ImageList_DragLeave(HWND lock)
{
    DragState& drag = Drag();
    if (!drag.dragging || drag.lock != lock)
        return FALSE;
    Hide(drag);
    return TRUE;
}

void ImageList_EndDrag()
{
    DragState& drag = Drag();
    Hide(drag);
    drag = DragState{};
}

} // namespace zor::platform::ui
