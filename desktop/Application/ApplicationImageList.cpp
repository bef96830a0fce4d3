// The process-wide tree image list of the application object: node icons,
// state marks and variable rows, named by the fixed image ids the nodes and
// lists answer.
#include "desktop/Application/Application.h"

#include "core/common/System/ProcessReferences.h"
#include "desktop/Application/ApplicationBitmaps.h"
#include "platform/ui/Resource.h"
#include "ui/Image/ImageList.h"
#include "ui/Session/WinSession.h"
#include "ui/System/Screen/ScreenInfo.h"
#include "ui/WinMain/WinMain.h"

#include <cstdint>

namespace pui = zor::platform::ui;

namespace {

// Names the first image of every strip in turn; no node answers it.
constexpr uint64_t kFirstImageId = 1;

// Overlays 1 to 4: results outdated with no run active, outdated while a run
// is active, and the two further marks of the model and strategy items.
constexpr uint64_t kMarkIds[] = {0x25003f6737432f43, 0xf5728a0ac58c3698, 0xb011ce8491cc8613, 0x1667fb2869423672};

// Each node kind's two icons by state: project, models folder, sources
// folder, strategy, model, realtime trading, portfolio, broker.
constexpr uint64_t kNodeIds[] = {
    0xd3897bc641e2d67e, 0xbc6118f792a63d84, 0x4c1603102e4266a6, 0x739b72f7949c8b00,
    0x4c684d37e9baeb62, 0xc79f7173b7cc849c, 0xce34bfef593664ea, 0xf4319db260505a32,
    0x34fa2fef1bb86b22, 0x4043600de078d7b7, 0xd08dc5f82f37f055, 0x82cb2b8298c42117,
    0x0b8ebd091aa32991, 0x2e965b2f351412a4, 0x763143f8fb6b4d15, 0x02b361beb603583c,
};

// Source node (two states), link, manual instruction, stock, cash, the
// discrete and the real variable rows, special source.
constexpr uint64_t kMoreIds[] = {
    0x59c859335ab3cc39, 0x91eb0b77ea5a9b25, 0xc59f7e601072b2e0, 0xb90073b6e31b4510, 0x47ccbdabe2b5f377,
    0x4824578d41e181c9, 0xb48bc48f88f3054d, 0x5ba171dca1be91ea, 0xe5f774a49d7c8bd2,
};

// A strip that fails to load is traced by the factory; its names then fall
// on whatever images follow, and the list is made all the same.
void AddStrip(IZorUiImageListFactory* factory, uint32_t strip)
{
    (void)factory->AddBitmap(strip, nullptr);
    (void)factory->MapImage(kFirstImageId);
}

CZorPtr<IZorUiImageList> BuildTreeImageList()
{
    const CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    QmdeAddTreeBitmaps(session ? session->GetInstance() : pui::GetModuleHandleW(nullptr));

    ZorUiScreenInfo screen;
    ZorUiGetScreenInfo(screen);
    // A display scale of 1.5 still gets the 16-pixel pictures; the 32-pixel
    // ones start at twice the normal scale.
    const bool large = screen.iconSize >= 32;
    ZorUiImageListParams params;
    params.imageWidth = params.imageHeight = large ? 32 : 16;
    params.masked = true;
    CZorPtr<IZorUiImageListFactory> factory;
    CZorUiImageListFactory::Create(params, factory);

    AddStrip(factory.Get(), large ? kQmdeMarkStrip32 : kQmdeMarkStrip16);
    // What the factory cannot map it traces; the list is made all the same.
    for (const uint64_t id : kMarkIds)
        (void)factory->AddOverlay(id);
    AddStrip(factory.Get(), large ? kQmdeNodeStrip32 : kQmdeNodeStrip16);
    // What the factory cannot map it traces; the list is made all the same.
    for (const uint64_t id : kNodeIds)
        (void)factory->MapImage(id);
    AddStrip(factory.Get(), large ? kQmdeMoreStrip32 : kQmdeMoreStrip16);
    // What the factory cannot map it traces; the list is made all the same.
    for (const uint64_t id : kMoreIds)
        (void)factory->MapImage(id);

    CZorPtr<IZorUiImageList> list;
    factory->CreateImageList(list);
    return list;
}

} // namespace

CZorPtr<IZorUiImageList> CQmdeApplication::GetTreeImageList()
{
    return ZorProcessReferenceQuery<IZorUiImageList>(ZorProcessReference::TreeImageList);
}

// Only the UI thread reads or writes the slot, so it needs no lock.
void CQmdeApplication::GetImageList(CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorUiImageList> list = GetTreeImageList();
    if (!list) {
        list = BuildTreeImageList();
        ZorProcessReferenceSet(ZorProcessReference::TreeImageList, list.Get());
    }
    out = CZorPtr<IZorBase>::Query(list);
}
