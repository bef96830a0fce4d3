/*
 * Runs a tab control as a QTabBar laid across the top of a plain widget. TabStrip keeps the bar as
 * wide as the widget and as tall as the font requires, and it holds the image list handle.
 * TabProcedure answers the TCM_ messages from the bar's state. Each tab's image index is stored as
 * tab data, so that a new image list can compose every icon again. Mouse presses and the left and
 * right keys go through UserSelects, which asks the parent with TCN_SELCHANGING before moving and
 * reports TCN_SELCHANGE afterwards; TCM_SETCURSEL moves the tab without either notification.
 */
#include "platform/ui/TabControl.h"

#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/ImageLists.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTabBar>

#include <algorithm>

namespace zor::platform::ui::internal {
namespace {

// The margin between the control's edge and its display area.
constexpr int kMargin = 2;

// The bar sits at the top of this widget, and the rest of the widget is the display area that
// TCM_ADJUSTRECT describes.
class TabStrip final : public QWidget {
public:
    explicit TabStrip(QWidget* parent) : QWidget(parent), bar(new QTabBar(this))
    {
        bar->setDrawBase(true);
        bar->setExpanding(false);
        bar->setUsesScrollButtons(true);
        Arrange();
    }

    // The strip is the font's line height plus 8 pixels; for example, a 16-pixel font gives a
    // 24-pixel strip, and AdjustRect uses the same height.
    int StripHeight() const { return QFontMetrics(font()).height() + 8; }

    void Arrange() { bar->setGeometry(0, 0, width(), StripHeight()); }

    QTabBar* const bar;
    // The handle is stored as given and handed back by TCM_GETIMAGELIST and TCM_SETIMAGELIST;
    // nothing here frees it.
    HIMAGELIST images = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }
    void changeEvent(QEvent* event) override
    {
        // A new font changes StripHeight, so the bar is sized again.
        if (event->type() == QEvent::FontChange)
            Arrange();
        QWidget::changeEvent(event);
    }
};

TabStrip* StripOf(HWND control)
{
    return dynamic_cast<TabStrip*>(ControlWidget(control));
}

LRESULT Notify(HWND control, std::int32_t code)
{
    // The parent's answer is returned; UserSelects reads a non-zero answer to TCN_SELCHANGING as a
    // refusal.
    NMHDR header;
    return SendNotify(control, code, header);
}

// A user's move to another tab: the parent may keep the old one.
void UserSelects(HWND control, int index)
{
    TabStrip* strip = StripOf(control);
    // An index out of range or the current tab sends no notification; a press outside every tab
    // arrives here as -1.
    if (!strip || index < 0 || index >= strip->bar->count() || index == strip->bar->currentIndex())
        return;
    if (Notify(control, TCN_SELCHANGING) != 0)
        return;
    // The strip is fetched again because the parent's answer may have destroyed the control.
    strip = StripOf(control); // the parent may have destroyed the control
    if (!strip)
        return;
    strip->bar->setCurrentIndex(index);
    Notify(control, TCN_SELCHANGE);
}

QIcon IconOf(HIMAGELIST list, int index)
{
    const QImage image = ComposedImage(list, index, 0);
    // A null composed image gives an empty icon, so the tab shows none.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

LRESULT InsertItem(TabStrip& strip, WPARAM wParam, const TCITEMW* item)
{
    if (!item)
        return -1;
    // wParam is read as a signed index and clamped, so -1 inserts first and any index past the end
    // appends; for example, 9 with 3 tabs inserts at 3.
    const int index = std::clamp(static_cast<int>(static_cast<std::int64_t>(wParam)), 0, strip.bar->count());
    const QString text = (item->mask & TCIF_TEXT) && item->pszText ? WithoutMnemonics(item->pszText) : QString();
    // The blocker lasts until the function returns, so it also covers the data and icon calls
    // below.
    const QSignalBlocker quiet(strip.bar); // inserting the first tab selects it without a notification
    const int at = strip.bar->insertTab(index, text);
    // The image index is kept as tab data, -1 when the mask gives none, so TCM_SETIMAGELIST can
    // compose the icon again.
    const int image = (item->mask & TCIF_IMAGE) ? item->iImage : -1;
    strip.bar->setTabData(at, image);
    if (image >= 0)
        strip.bar->setTabIcon(at, IconOf(strip.images, image));
    return at;
}

void AdjustRect(const TabStrip& strip, bool toWindow, RECT& rect)
{
    // toWindow grows the display rectangle into a window rectangle, and otherwise the window
    // rectangle shrinks; for example, (0,0,200,150) with a 24-pixel strip shrinks to
    // (2,26,198,148).
    const int sign = toWindow ? -1 : 1;
    rect.left += sign * kMargin;
    rect.right -= sign * kMargin;
    rect.bottom -= sign * kMargin;
    rect.top += sign * (strip.StripHeight() + kMargin);
}

LRESULT TabProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabStrip* const strip = StripOf(control);
    if (!strip)
        return ControlDefault(control, message, wParam, lParam);
    switch (message) {
    case TCM_INSERTITEMW:
        return InsertItem(*strip, wParam, reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_GETITEMCOUNT:
        return strip->bar->count();
    case TCM_GETCURSEL:
        return strip->bar->currentIndex();
    case TCM_SETCURSEL: {
        const int previous = strip->bar->currentIndex();
        // A signed read makes -1 fail the range check rather than become a huge unsigned index.
        const int index = static_cast<int>(static_cast<std::int64_t>(wParam));
        if (index < 0 || index >= strip->bar->count())
            return -1;
        // Unlike UserSelects, this path sends no TCN_ notification itself.
        strip->bar->setCurrentIndex(index);
        return previous;
    }
    case TCM_GETITEMRECT: {
        const int index = static_cast<int>(static_cast<std::int64_t>(wParam));
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || index < 0 || index >= strip->bar->count())
            return FALSE;
        // Tab rectangles are in bar coordinates, and the shift by the bar's position gives control
        // coordinates; right and bottom then become exclusive.
        const QRect tab = strip->bar->tabRect(index).translated(strip->bar->pos());
        *rect = RECT{tab.left(), tab.top(), tab.right() + 1, tab.bottom() + 1};
        return TRUE;
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(strip->images);
    case TCM_SETIMAGELIST: {
        const HIMAGELIST previous = strip->images;
        strip->images = reinterpret_cast<HIMAGELIST>(lParam);
        // Every tab that has an image index gets its icon composed again from the new list.
        for (int i = 0; i < strip->bar->count(); ++i)
            if (const int image = strip->bar->tabData(i).toInt(); image >= 0)
                strip->bar->setTabIcon(i, IconOf(strip->images, image));
        return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_ADJUSTRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
            AdjustRect(*strip, wParam != FALSE, *rect);
        return 0;
    case WM_LBUTTONDOWN: {
        // tabAt takes bar coordinates, and these equal the control's because Arrange puts the bar
        // at (0,0).
        const int index = strip->bar->tabAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        // Only a press on a tab takes the focus; UserSelects ignores the -1 of a miss.
        if (index >= 0 && GetFocus() != control)
            SetFocus(control);
        UserSelects(control, index);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            // Left on the first tab gives -1 and right on the last gives the count, and
            // UserSelects ignores both, so the keys do not wrap.
            UserSelects(control, strip->bar->currentIndex() + (wParam == VK_LEFT ? -1 : 1));
            return 0;
        }
        return ControlDefault(control, message, wParam, lParam);
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

QWidget* MakeTabStrip(HWND, QWidget* parent)
{
    return new TabStrip(parent);
}

} // namespace

void RegisterTabControl()
{
    RegisterControl(WC_TABCONTROLW, TabProcedure, MakeTabStrip);
}

} // namespace zor::platform::ui::internal
