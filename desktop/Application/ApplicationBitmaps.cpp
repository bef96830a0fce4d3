/*
 * Builds the tree view's bitmap strips in code. Each 16 x 16 picture is a grid of characters, one
 * per pixel, that ColourOf turns into colours, and character pairs can recolour a picture to make
 * a node kind's second icon. Strip lays pictures side by side at 1x or 2x, filling unused slots
 * and '.' pixels with the mask colour. QmdeAddTreeBitmaps registers six strips, marks, nodes and
 * more at two sizes, as module bitmap resources unless that id is already present. Compile-time
 * checks hold every picture to 16 characters per row with a transparent top-left corner.
 */
#include "desktop/Application/ApplicationBitmaps.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Resource.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace pui = zor::platform::ui;

namespace {

// Every picture is this many characters each way, and strips scale it by a whole factor.
constexpr int kSide = 16;

// One 16 x 16 picture, one character per pixel (see ColourOf).
using Art = std::array<std::string_view, kSide>;

// A picture, and pairs of characters "from to" recolouring it: the second
// icon of a node kind's pair is its first one in other colours.
struct Picture {
    // Points at a constexpr picture; a Picture holds none of the pixels itself.
    const Art* art;
    // Read two characters at a time; an empty string leaves the picture as drawn.
    std::string_view recolour;
};

// The image lists mask with the strip's top-left pixel, so every picture
// keeps its corner in the transparent '.'.
constexpr pui::COLORREF kTransparent = pui::RGB(255, 0, 255);

// Maps a pixel character to its colour. Any character not listed, '.' included, falls to the
// default and becomes kTransparent, so an unlisted letter draws as a hole.
pui::COLORREF ColourOf(char c)
{
    switch (c) {
    case 'k': return pui::RGB(0, 0, 0);
    case 'w': return pui::RGB(255, 255, 255);
    // Four letters take the named mark colours rather than literal RGB values.
    case 'g': return kQmdeMarkGrey;
    case 'G': return pui::RGB(200, 200, 200);
    case 'h': return kQmdeMarkSand;
    case 'r': return kQmdeMarkRed;
    case 'n': return kQmdeMarkGreen;
    case 'N': return pui::RGB(0, 100, 0);
    case 'b': return pui::RGB(0, 60, 200);
    case 'B': return pui::RGB(120, 170, 255);
    case 'f': return pui::RGB(240, 200, 80);
    case 'F': return pui::RGB(255, 235, 150);
    case 'o': return pui::RGB(240, 130, 40);
    case 'O': return pui::RGB(255, 190, 120);
    case 'y': return pui::RGB(255, 220, 0);
    case 'p': return pui::RGB(130, 40, 170);
    case 'P': return pui::RGB(200, 140, 230);
    case 'c': return pui::RGB(0, 150, 160);
    default: return kTransparent;
    }
}

// Runs at compile time. The array type already fixes 16 rows, so this checks each row's width and
// that the corner is '.', which ColourOf turns into the mask colour.
consteval bool WellFormed(const Art& art)
{
    for (std::string_view row : art)
        if (row.size() != kSide)
            return false;
    return art[0][0] == '.';
}

// The first image of every strip: a plain node.
constexpr Art kPlain = {
    "................", "................", "................", "................",
    "....kkkkkkkk....", "....kGGGGGGk....", "....kGGGGGGk....", "....kGGGGGGk....",
    "....kGGGGGGk....", "....kGGGGGGk....", "....kGGGGGGk....", "....kkkkkkkk....",
    "................", "................", "................", "................",
};

// The four marks sit in the lower left corner, centred on (4, 11), over the
// node's own icon.
constexpr Art kAsterisk = {
    "................", "................", "................", "................",
    "................", "................", "................", "....g...........",
    ".g..g..g........", "..g.g.g.........", "...ggg..........", "ggggggggg.......",
    "...ggg..........", "..g.g.g.........", ".g..g..g........", "....g...........",
};
// Like every mark, draws only in rows 7 to 15 and columns 0 to 8, the 9 x 9 block whose centre is
// (4, 11).
constexpr Art kHourglass = {
    "................", "................", "................", "................",
    "................", "................", "................", "kkkkkkkkk.......",
    ".khhhhhk........", "..khhhk.........", "...khk..........", "...khk..........",
    "..k.h.k.........", ".k.hhh.k........", ".khhhhhk........", "kkkkkkkkk.......",
};
constexpr Art kTriangle = {
    "................", "................", "................", "................",
    "................", "................", "................", "....k...........",
    "...krk..........", "...krk..........", "..krrrk.........", "..krrrk.........",
    ".krrrrrk........", ".krrrrrk........", "krrrrrrrk.......", "kkkkkkkkk.......",
};
constexpr Art kCheck = {
    "................", "................", "................", "................",
    "................", "................", "................", "........n.......",
    ".......nn.......", "......nn........", "n....nn.........", "nn..nn..........",
    ".nnnn...........", "..nn............", "................", "................",
};

// Second icons are made from these pictures through the recolour pairs in kNodes, so editing a
// picture changes both icons of every kind that uses it.
constexpr Art kProject = {
    "................", "......kkkk......", ".....k....k.....", ".kkkkkkkkkkkkkk.",
    ".kBBBBBBBBBBBBk.", ".kBBBBBBBBBBBBk.", ".kBBBBBBBBBBBBk.", ".kkkkkkkkkkkkkk.",
    ".kBBBBBkkBBBBBk.", ".kBBBBBkkBBBBBk.", ".kBBBBBBBBBBBBk.", ".kBBBBBBBBBBBBk.",
    ".kBBBBBBBBBBBBk.", ".kkkkkkkkkkkkkk.", "................", "................",
};
constexpr Art kFolder = {
    "................", "................", "..kkkkk.........", ".kfffffk........",
    ".kkkkkkkkkkkkkk.", ".kffffffffffffk.", ".kffffffffffffk.", ".kffffffffffffk.",
    ".kffffffffffffk.", ".kffffffffffffk.", ".kffffffffffffk.", ".kffffffffffffk.",
    ".kkkkkkkkkkkkkk.", "................", "................", "................",
};
constexpr Art kTarget = {
    "................", ".....kkkkkk.....", "...kkrrrrrrkk...", "..krrwwwwwwrrk..",
    "..krwwwwwwwwrk..", ".krwwrrrrrrwwrk.", ".krwwrwwwwrwwrk.", ".krwwrwrrwrwwrk.",
    ".krwwrwrrwrwwrk.", ".krwwrwwwwrwwrk.", ".krwwrrrrrrwwrk.", "..krwwwwwwwwrk..",
    "..krrwwwwwwrrk..", "...kkrrrrrrkk...", ".....kkkkkk.....", "................",
};
constexpr Art kGraph = {
    "................", ".k..............", ".k...........b..", ".k..........b...",
    ".k.........b....", ".k...bb....b....", ".k..b..b..b.....", ".k.b....bb......",
    ".kb.............", ".k..............", ".k..............", ".k..............",
    ".k..............", ".kkkkkkkkkkkkkk.", "................", "................",
};
constexpr Art kClock = {
    "................", ".....kkkkkk.....", "...kkwwwwwwkk...", "..kwwwwkwwwwwk..",
    "..kwwwwkwwwwwk..", ".kwwwwwkwwwwwwk.", ".kwwwwwkwwwwwwk.", ".kwwwwwkkkkkwwk.",
    ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "...kkwwwwwwkk...", ".....kkkkkk.....", "................",
};
constexpr Art kPie = {
    "................", ".....kkkkkk.....", "...kkyyykrrkk...", "..kyyyyykrrrrk..",
    "..kyyyyykrrrrk..", ".kyyyyyykrrrrrk.", ".kyyyyyykrrrrrk.", ".kyyyyyykkkkkkk.",
    ".kyyyyyknnnnnnk.", ".kyyyyknnnnnnnk.", ".kyyyyknnnnnnnk.", "..kyyknnnnnnnk..",
    "..kyyknnnnnnnk..", "...kknnnnnnkk...", ".....kkkkkk.....", "................",
};
constexpr Art kBank = {
    "................", ".......kk.......", ".....kkGGkk.....", "...kkGGGGGGkk...",
    ".kkGGGGGGGGGGkk.", ".kkkkkkkkkkkkkk.", "..kG.kG.kG.kG...", "..kG.kG.kG.kG...",
    "..kG.kG.kG.kG...", "..kG.kG.kG.kG...", "..kG.kG.kG.kG...", "..kG.kG.kG.kG...",
    ".kkkkkkkkkkkkkk.", ".kGGGGGGGGGGGGk.", ".kkkkkkkkkkkkkk.", "................",
};
constexpr Art kDocument = {
    "................", "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...",
    "..kwkkkkwwkkkk..", "..kwwwwwwwwwwk..", "..kwkkkkkkkwwk..", "..kwwwwwwwwwwk..",
    "..kwkkkkkkkwwk..", "..kwwwwwwwwwwk..", "..kwkkkkkkwwwk..", "..kwwwwwwwwwwk..",
    "..kwkkkkwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
};
constexpr Art kArrow = {
    "................", "................", "........kkkkkkk.", "........kbbbbbk.",
    "..........kbbbk.", ".........kbbbbk.", "........kbbbkbk.", ".......kbbbk.kk.",
    "......kbbbk.....", ".....kbbbk......", "....kbbbk.......", "...kbbbk........",
    "..kbbbk.........", "..kbbk..........", "..kkk...........", "................",
};
constexpr Art kNote = {
    "................", "..kkkkkkkkkkk...", "..kyyyyyyyyyk...", "..kykkkkkkkyk...",
    "..kyyyyyyyyyk...", "..kykkkkkkkyk...", "..kyyyyyyyyyk...", "..kykkkkkyyyk.k.",
    "..kyyyyyyyyykrk.", "..kyyyyyyyykrk..", "..kyyyyyyykrk...", "..kyyyyyykrk....",
    "..kyyyyyykkyk...", "..kkkkkkkkkkk...", "................", "................",
};
constexpr Art kRising = {
    "................", "................", "...........nnnn.", "............nnn.",
    "...........n.nn.", "..........n...n.", ".........n......", "....n...n.......",
    "...n.n.n........", "..n...n.........", ".n..............", "................",
    ".kkkkkkkkkkkkkk.", "................", "................", "................",
};
constexpr Art kBanknote = {
    "................", "................", "................", ".kkkkkkkkkkkkkk.",
    ".kNnnnnnnnnnnNk.", ".knnnnnkkknnnnk.", ".knnnnkNNNknnnk.", ".knNnnkNNNknnNk.",
    ".knnnnkNNNknnnk.", ".knnnnnkkknnnnk.", ".kNnnnnnnnnnnNk.", ".kkkkkkkkkkkkkk.",
    "................", "................", "................", "................",
};
constexpr Art kDots = {
    "................", "................", "..kkkkkkkkkkkk..", "..kwwwwwwwwwwk..",
    "..kwppwppwppwk..", "..kwppwppwppwk..", "..kwwwwwwwwwwk..", "..kwppwppwppwk..",
    "..kwppwppwppwk..", "..kwwwwwwwwwwk..", "..kwppwppwppwk..", "..kwppwppwppwk..",
    "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................", "................",
};
constexpr Art kSlider = {
    "................", "................", "................", "................",
    "........kkk.....", "........kck.....", "........kck.....", ".kkkkkkkkckkkkk.",
    ".kccccccckcGGGk.", ".kkkkkkkkckkkkk.", "........kck.....", "........kck.....",
    "........kkk.....", "................", "................", "................",
};
constexpr Art kStarPage = {
    "................", "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...",
    "..kwwwwkwwkkkk..", "..kwwwkykwwwwk..", "..kkkkyyykkkkk..", "..kkyyyyyyykkk..",
    "..kwkyyyyykwwk..", "..kwkyykyykwwk..", "..kwkykwkykwwk..", "..kwkkwwwkkwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
};

// Fails the build if any picture is misdrawn; a new picture must be added here to be checked.
static_assert(WellFormed(kPlain) && WellFormed(kAsterisk) && WellFormed(kHourglass) && WellFormed(kTriangle) &&
              WellFormed(kCheck) && WellFormed(kProject) && WellFormed(kFolder) && WellFormed(kTarget) &&
              WellFormed(kGraph) && WellFormed(kClock) && WellFormed(kPie) && WellFormed(kBank) &&
              WellFormed(kDocument) && WellFormed(kArrow) && WellFormed(kNote) && WellFormed(kRising) &&
              WellFormed(kBanknote) && WellFormed(kDots) && WellFormed(kSlider) && WellFormed(kStarPage));

// The plain node, then the marks in the order the image list makes them
// overlays 1 to 4.
constexpr Picture kMarks[] = {
    {&kPlain, ""}, {&kAsterisk, ""}, {&kHourglass, ""}, {&kTriangle, ""}, {&kCheck, ""},
};
// The plain node, then each node kind's two icons in the order the image
// list names them: project, models folder, sources folder, strategy, model,
// realtime trading, portfolio, broker.
constexpr Picture kNodes[] = {
    {&kPlain, ""},
    {&kProject, ""},    {&kProject, "Bb"},
    {&kFolder, "fo"},   {&kFolder, "fO"},
    {&kFolder, ""},     {&kFolder, "fF"},
    {&kTarget, ""},     {&kTarget, "rp"},
    {&kGraph, ""},      {&kGraph, "br"},
    {&kClock, ""},      {&kClock, "wF"},
    {&kPie, ""},        {&kPie, "yFrPnB"},
    {&kBank, ""},       {&kBank, "GF"},
};
// The plain node, the source node's pair, then link, manual instruction,
// stock, cash, discrete and real variable rows, and the special source.
constexpr Picture kMore[] = {
    {&kPlain, ""},    {&kDocument, ""}, {&kDocument, "wF"}, {&kArrow, ""},  {&kNote, ""},
    {&kRising, ""},   {&kBanknote, ""}, {&kDots, ""},       {&kSlider, ""}, {&kStarPage, ""},
};

// Looks for c at the even positions of recolour and returns the character after it. The first
// match wins and a c with no pair is kept: with "yFrPnB", 'r' becomes 'P' and 'k' stays 'k'. A
// trailing odd character is never used as a source.
char Recoloured(char c, std::string_view recolour)
{
    for (std::size_t i = 0; i + 1 < recolour.size(); i += 2)
        if (recolour[i] == c)
            return recolour[i + 1];
    return c;
}

// A strip of imageCount images at scale times 16 pixels; images past the
// pictures stay transparent.
std::shared_ptr<pui::BitmapResource> Strip(std::span<const Picture> pictures, int imageCount, int scale)
{
    // At scale 2 each image is 32 pixels wide and each art character covers a 2 x 2 block.
    const int side = kSide * scale;
    auto strip = std::make_shared<pui::BitmapResource>();
    strip->width = side * imageCount;
    strip->height = side;
    // Starts fully transparent, so slots past the pictures mask out.
    strip->pixels.assign(static_cast<std::size_t>(strip->width) * static_cast<std::size_t>(strip->height),
                         kTransparent);
    // Stops at whichever is fewer, pictures or slots, so a short list leaves transparent slots and
    // a long one is cut off.
    for (std::size_t image = 0; image < pictures.size() && image < static_cast<std::size_t>(imageCount); ++image) {
        const Picture& picture = pictures[image];
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Integer division picks the art character: at scale 2, pixel x 3, y 5 reads row
                // 2, column 1.
                const char c = (*picture.art)[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)];
                // Row-major over the whole strip: row y starts at y * width and image n at n *
                // side. For the 32-pixel node strip of 17 images the width is 544, so image 2 at x
                // 3, y 5 gives 5 * 544 + 64 + 3 = 2787.
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(strip->width) +
                                       image * static_cast<std::size_t>(side) + static_cast<std::size_t>(x);
                // The character is recoloured before the colour lookup, so a pair can map onto any
                // letter ColourOf knows.
                strip->pixels[at] = ColourOf(Recoloured(c, picture.recolour));
            }
    }
    return strip;
}

} // namespace

// Registers each strip under its id in the module. A strip already present is left as it is, so a
// second call adds nothing, and one that cannot be added is traced while the rest still go in.
void QmdeAddTreeBitmaps(pui::HINSTANCE instance)
{
    // One strip: its resource id, its pictures in image order, its slot count and its scale.
    struct Layout {
        uint32_t id;
        std::span<const Picture> pictures;
        int imageCount;
        int scale;
    };
    // The 16-pixel node strip has 32 slots for 17 pictures, leaving 15 transparent, while its
    // 32-pixel twin has exactly 17. The mark and more strips keep the same slot count at both
    // sizes.
    const Layout layouts[] = {
        {kQmdeMarkStrip16, kMarks, 8, 1},  {kQmdeNodeStrip16, kNodes, 32, 1}, {kQmdeMoreStrip16, kMore, 32, 1},
        {kQmdeMarkStrip32, kMarks, 8, 2},  {kQmdeNodeStrip32, kNodes, 17, 2}, {kQmdeMoreStrip32, kMore, 32, 2},
    };
    for (const Layout& layout : layouts) {
        // Skips ids the module already carries, so an existing bitmap stays in place of the built
        // one.
        if (pui::FindResourceData(instance, pui::ResourceKind::Bitmap, layout.id))
            continue;
        // Strip builds the pixels only once the id is known to be missing.
        if (!pui::AddResource(instance, pui::ResourceKind::Bitmap, layout.id,
                              Strip(layout.pictures, layout.imageCount, layout.scale)))
            ZOR_TRACE();
    }
}
