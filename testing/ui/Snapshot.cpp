/*
 * Copies a window's client area into pixels once, when the snapshot is constructed. Tests can then
 * read a pixel, count dark pixels in a rectangle, or save the pixels as a PNG. A window without a
 * record or widget leaves a snapshot of 0 by 0 pixels.
 */
#include "platform/ui/Internal/UiState.h"
#include "testing/ui/UiTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace zor::platform::ui::testing {

Snapshot::Snapshot(HWND window)
{
    internal::UiState* state = internal::State();
    const internal::WindowRecord* record = state ? internal::Find(*state, window) : nullptr;
    if (!record || !record->widget)
        return;
    // Pending events run first, so paints still queued show in the grab.
    QCoreApplication::processEvents();
    const RECT insets = internal::NonClientInsets(*record);
    const QImage image = record->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The non-client insets are cut off: a 200-wide grab with insets of 8 on the left and 8 on the
    // right leaves 184. The max keeps a size from going below 0.
    width_ = std::max(0, image.width() - insets.left - insets.right);
    height_ = std::max(0, image.height() - insets.top - insets.bottom);
    pixels_.reserve(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_.push_back(image.pixel(x + insets.left, y + insets.top));
}

std::uint32_t Snapshot::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0xFFFFFFFF;
    const QRgb pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // Red goes in the low byte, then green, then blue: red 0x12, green 0x34 and blue 0x56 give
    // 0x563412.
    return static_cast<std::uint32_t>(qRed(pixel)) | (static_cast<std::uint32_t>(qGreen(pixel)) << 8) |
           (static_cast<std::uint32_t>(qBlue(pixel)) << 16);
}

int Snapshot::CountDark(RECT area, int threshold) const
{
    int count = 0;
    // The area is clipped to the snapshot, and its right and bottom edges are exclusive.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, height_); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, width_); ++x)
            if (qGray(pixels_[static_cast<std::size_t>(y) * width_ + x]) < threshold)
                ++count;
    return count;
}

std::string Snapshot::Save(std::string_view name) const
{
    // The folder is VELMORA_UI_SNAPSHOTS, then VELMORA_TEST_HOME, then the system's temp folder,
    // and an empty variable counts as unset.
    const char* folder = std::getenv("VELMORA_UI_SNAPSHOTS");
    if (!folder || !*folder)
        folder = std::getenv("VELMORA_TEST_HOME");
    const QString directory = folder && *folder ? QString::fromUtf8(folder) : QDir::tempPath();
    QDir().mkpath(directory);
    QImage image(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            image.setPixel(x, y, pixels_[static_cast<std::size_t>(y) * width_ + x]);
    const QString path = QDir(directory).filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + ".png");
    // An empty string means the image could not be saved.
    return image.save(path, "PNG") ? path.toStdString() : std::string();
}

} // namespace zor::platform::ui::testing
