#include "desktop/acceptance/RealDisplay/RoadFixture.h"

#include <algorithm>
#include <fstream>

namespace velmora_desktop {

std::filesystem::path BuildFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path SnapshotFolder()
{
    const char* set = std::getenv("VELMORA_DESKTOP_SNAPSHOTS");
    return set ? std::filesystem::path(set) : BuildFolder().parent_path() / "snapshots" / "desktop";
}

// The road's own folders below the build folder: nothing of the user's.
std::filesystem::path RoadFolder()
{
    return BuildFolder().parent_path() / "desktop-road";
}

// What the leak checker of a sanitized build leaves out: libraries of the
// desktop that hold memory until the process ends.
std::filesystem::path LeakSuppressions()
{
    const std::filesystem::path path = RoadFolder() / "leak-suppressions.txt";
    std::ofstream(path) << "leak:libdbus-1.so\n";
    return path;
}

int Grey(std::uint32_t colour)
{
    return static_cast<int>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
}

// Columns of dark text in the strip, grouped into words by gaps wider than
// a letter's: the menu bar's titles, left to right, as screen x ranges.
std::vector<std::pair<int, int>> TitlesIn(const ScreenPicture& picture, const ScreenRect& strip, int gap)
{
    std::vector<std::pair<int, int>> titles;
    int lastDark = -1000;
    for (int x = strip.x; x < std::min(strip.Right(), picture.width); ++x) {
        bool dark = false;
        for (int y = strip.y; y < std::min(strip.Bottom(), picture.height) && !dark; ++y)
            dark = Grey(picture.Pixel(x, y)) < kDarkText;
        if (!dark)
            continue;
        if (x - lastDark > gap)
            titles.emplace_back(x, x);
        titles.back().second = x;
        lastDark = x;
    }
    return titles;
}

// Rows of the area holding pixels darker than text's threshold, grouped into
// bands by rows without any: the lines of text (or tree rows) top to bottom,
// as screen y ranges.
std::vector<std::pair<int, int>> TextLinesIn(const ScreenPicture& picture, const ScreenRect& area)
{
    std::vector<std::pair<int, int>> lines;
    int lastDark = -1000;
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), picture.height); ++y) {
        bool dark = false;
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), picture.width) && !dark; ++x)
            dark = Grey(picture.Pixel(x, y)) < kDarkText;
        if (!dark)
            continue;
        if (y - lastDark > 1)
            lines.emplace_back(y, y);
        lines.back().second = y;
        lastDark = y;
    }
    return lines;
}

// Whether the area shows a drawn window: some text, on a background that is
// not itself dark. An area never painted is one colour, black on this server.
bool ShowsText(const ScreenPicture& picture, const ScreenRect& area)
{
    std::size_t dark = 0;
    std::size_t all = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), picture.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), picture.width); ++x, ++all)
            dark += Grey(picture.Pixel(x, y)) < kDarkText ? 1 : 0;
    return dark > kLeastTextPixels && dark * kMostlyBackground < all;
}

// How many pixel rows the area's content moved up between the pictures:
// the least shift under which most rows of the later picture repeat rows of
// the earlier one, none when nothing moved.
std::optional<int> ScrolledBy(const ScreenPicture& before, const ScreenPicture& after, const ScreenRect& area)
{
    const auto sameRow = [&](int yAfter, int yBefore) {
        for (int x = area.x; x < area.Right(); ++x)
            if (after.Pixel(x, yAfter) != before.Pixel(x, yBefore))
                return false;
        return true;
    };
    for (int shift = 1; shift < area.height / 2; ++shift) {
        int same = 0;
        int inked = 0;
        for (int y = area.y; y + shift < area.Bottom(); ++y) {
            bool ink = false;
            for (int x = area.x; x < area.Right() && !ink; ++x)
                ink = Grey(before.Pixel(x, y + shift)) < kDarkText;
            if (!ink)
                continue;
            ++inked;
            same += sameRow(y, y + shift) ? 1 : 0;
        }
        if (inked > 0 && same * kMatchingShare >= inked * (kMatchingShare - 1))
            return shift;
    }
    return std::nullopt;
}

bool SameArea(const ScreenPicture& a, const ScreenPicture& b, const ScreenRect& area)
{
    for (int y = std::max(area.y, 0); y < std::min(area.Bottom(), a.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.Right(), a.width); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

std::string Differences(const ScreenPicture& a, const ScreenPicture& b, const ScreenRect& area)
{
    int left = area.Right();
    int top = area.Bottom();
    int right = area.x - 1;
    int bottom = area.y - 1;
    for (int y = std::max(area.y, 0); y < std::min({area.Bottom(), a.height, b.height}); ++y)
        for (int x = std::max(area.x, 0); x < std::min({area.Right(), a.width, b.width}); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return "nowhere";
    return "from (" + std::to_string(left) + ", " + std::to_string(top) + ") to (" + std::to_string(right) + ", " +
           std::to_string(bottom) + ")";
}

bool IsSelectionColour(std::uint32_t colour)
{
    return static_cast<int>(colour & 0xFF) > static_cast<int>((colour >> 16) & 0xFF) + kBluer;
}

} // namespace velmora_desktop
