#include "platform/ui/Internal/Widgets.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Internal/Backing.h"
#include "platform/ui/Internal/QtGeometry.h"
#include "platform/ui/Styles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zor::platform::ui::internal {
namespace {

QPointer<QWidget> g_grabbed;

QRect Geometry(UiState& state, const WindowRecord& record)
{
    const int width = record.rect.right - record.rect.left;
    const int height = record.rect.bottom - record.rect.top;
    const WindowRecord* parent = Find(state, record.parent);
    if (!parent)
        return QRect(record.rect.left, record.rect.top, width, height);
    // The parent's widget covers its whole window rectangle; children sit in
    // its client area.
    const RECT insets = NonClientInsets(*parent);
    return QRect(insets.left + record.rect.left, insets.top + record.rect.top, width, height);
}

// What the window system draws around a top-level window: the frame its
// style asks for, none for a window without a caption; an owned window is
// a dialog to it.
Qt::WindowFlags FrameFlags(const WindowRecord& record)
{
    const Qt::WindowFlags kind = record.owner ? Qt::Dialog : Qt::Window;
    if ((record.style & WS_CAPTION) != WS_CAPTION)
        return kind | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (record.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (record.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (record.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

void ShowOwner(UiState& state, const WindowRecord& record)
{
    const WindowRecord* owner = Find(state, record.owner);
    if (owner && owner->widget && record.widget)
        KeepAboveOwner(*record.widget, *owner->widget);
}

bool OnWindowSystem()
{
    const UiState* state = State();
    return state && state->onWindowSystem;
}

// A maximized top-level window is maximized by the window manager, which fits
// it and its frame to the screen; the layer takes the rectangle it gives.
bool MaximizedByWindowSystem(const WindowRecord& record)
{
    return !record.parent && (record.style & WS_MAXIMIZE) && OnWindowSystem();
}

// Qt places a top-level widget's inside, so a window put at 0,0 would have
// its title bar above the screen; a window at the default position is only
// sized, and the window manager puts its frame where it sees fit.
void ApplyGeometry(const WindowRecord& record, const QRect& geometry)
{
    // A geometry the window already has (one the window system gave it) is
    // not asked for again: the request could reach the window manager after
    // a newer change of the user's and undo it.
    if (record.placedByWindowSystem && OnWindowSystem()) {
        if (record.widget->size() != geometry.size())
            record.widget->resize(geometry.size());
    } else if (record.widget->geometry() != geometry) {
        record.widget->setGeometry(geometry);
    }
}

} // namespace

bool PlatformHasWindowSystem()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void KeepAboveOwner(QWidget& window, QWidget& owner)
{
    window.winId();
    owner.winId();
    if (QWindow* shown = window.windowHandle())
        shown->setTransientParent(owner.windowHandle());
}

void CreateWidget(UiState& state, WindowRecord& record)
{
    const WindowRecord* parent = Find(state, record.parent);
    QWidget* parentWidget = parent ? parent->widget : nullptr;
    QWidget* widget = nullptr;
    if (record.windowClass && record.windowClass->createWidget)
        widget = record.windowClass->createWidget(record.handle, parentWidget);
    if (!widget)
        widget = NewBackedWidget(parentWidget);
    if (!parentWidget)
        widget->setWindowFlags(FrameFlags(record));
    // Input goes through the layer's queue; Qt moves no focus of its own.
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setMouseTracking(true);
    widget->setVisible(false);
    if (parentWidget)
        widget->lower(); // a new child lies below its existing siblings
    record.widget = widget;
    state.widgetWindows[widget] = record.handle;
    ShowEnabled(record);
    ShowTitle(record);
    ShowOwner(state, record);
}

void DestroyWidget(UiState& state, WindowRecord& record)
{
    if (!record.widget)
        return;
    state.widgetWindows.erase(record.widget);
    if (g_grabbed == record.widget) {
        record.widget->releaseMouse();
        g_grabbed = nullptr;
    }
    delete record.widget;
    record.widget = nullptr;
}

void ShowGeometry(UiState& state, const WindowRecord& record)
{
    if (!record.widget)
        return;
    QRect geometry = Geometry(state, record);
    // Only a thick frame lets the user size a framed window.
    if (!record.parent && (record.style & WS_CAPTION) == WS_CAPTION && !(record.style & WS_THICKFRAME))
        record.widget->setFixedSize(geometry.size());
    if (!MaximizedByWindowSystem(record))
        ApplyGeometry(record, geometry);
    else if (!record.widget->isVisible() && record.restoreRect)
        // What the window manager restores the window to.
        ApplyGeometry(record, ToQRect(*record.restoreRect));
    if (record.parent)
        return;
    // The menu bar spans the window at every size.
    if (auto* bar = record.widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // It lies right above the client area, whose top inset includes it.
        const RECT insets = NonClientInsets(record);
        bar->setGeometry(insets.left, insets.top - record.menuBarHeight,
                         std::max(0, geometry.width() - insets.left - insets.right), record.menuBarHeight);
    }
}

void ShowGeometryTree(UiState& state, const WindowRecord& record)
{
    ShowGeometry(state, record);
    for (HWND child : record.children)
        if (const WindowRecord* childRecord = Find(state, child))
            ShowGeometry(state, *childRecord);
}

void ShowVisibility(WindowRecord& record)
{
    if (!record.widget || record.desktop)
        return;
    // Only a change the program made goes to the window manager. One the
    // user made through the frame may still be on its way to the layer, and
    // telling the manager the old state would undo it.
    const bool maximized = (record.style & WS_MAXIMIZE) != 0;
    if (!record.parent && OnWindowSystem() && maximized != record.windowSystemMaximized) {
        record.windowSystemMaximized = maximized;
        Qt::WindowStates shown = record.widget->windowState();
        shown.setFlag(Qt::WindowMaximized, maximized);
        if (shown != record.widget->windowState())
            record.widget->setWindowState(shown);
    }
    record.widget->setVisible((record.style & WS_VISIBLE) != 0);
}

RECT WidgetRectangle(const WindowRecord& record)
{
    return FromQRect(record.widget->geometry());
}

void ShowEnabled(const WindowRecord& record)
{
    if (record.widget)
        record.widget->setEnabled((record.style & WS_DISABLED) == 0);
}

void ShowTitle(const WindowRecord& record)
{
    if (record.widget && !record.parent)
        record.widget->setWindowTitle(QString::fromUtf16(record.text.data(), static_cast<qsizetype>(record.text.size())));
}

void ShowFocus(const WindowRecord& record)
{
    if (record.widget)
        record.widget->setFocus(Qt::OtherFocusReason);
}

void ShowActive(const WindowRecord& record)
{
    if (record.widget && record.widget->isVisible())
        record.widget->activateWindow();
}

void ShowCapture(const WindowRecord* record)
{
    if (g_grabbed) {
        g_grabbed->releaseMouse();
        g_grabbed = nullptr;
    }
    // Without a window system (offscreen) there is nothing to grab.
    if (record && record->widget && record->widget->isVisible() && OnWindowSystem()) {
        record->widget->grabMouse();
        g_grabbed = record->widget;
    }
}

void ShowStacking(const WindowRecord& record, bool top)
{
    if (!record.widget)
        return;
    if (top)
        record.widget->raise();
    else
        record.widget->lower();
}

void ShowCursor(UiState& state)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (state.cursorShowCount < 0) {
        shape = Qt::BlankCursor;
    } else {
        for (const auto& [id, cursor] : state.systemCursors) {
            if (cursor != state.cursor)
                continue;
            if (MAKEINTRESOURCEW(id) == IDC_CROSS)
                shape = Qt::CrossCursor;
            else if (MAKEINTRESOURCEW(id) == IDC_SIZEWE)
                shape = Qt::SizeHorCursor;
        }
    }
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

RECT ScreenRectangle()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return RECT{0, 0, 800, 600};
    return FromQRect(screen->geometry());
}

} // namespace zor::platform::ui::internal

namespace zor::platform::ui::internal {

RECT WorkAreaRectangle()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return ScreenRectangle();
    return FromQRect(screen->availableGeometry());
}

} // namespace zor::platform::ui::internal
