// The anchor of a control: which edges follow the right or bottom border of
// its window's client area, and their distances from it when anchored.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorUiWinLinkParam : IZorBase {
    ZOR_INTERFACE(IZorUiWinLinkParam, IZorBase, 0x57c5d6a3d3902580)

    virtual bool GetLeft() = 0;
    virtual bool GetTop() = 0;
    virtual bool GetRight() = 0;
    virtual bool GetBottom() = 0;
    // Client width minus the left or right edge, client height minus the top
    // or bottom edge.
    virtual int64_t GetLeftDistance() = 0;
    virtual int64_t GetTopDistance() = 0;
    virtual int64_t GetRightDistance() = 0;
    virtual int64_t GetBottomDistance() = 0;
};

struct ZorUiAnchorEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

struct ZorUiAnchorDistances {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
};

class CZorUiWinLinkParam final : public CZorBaseImpl<CZorObject, IZorUiWinLinkParam> {
public:
    static constexpr uint64_t kClassId = 0x88747b7a6075b9c;

    CZorUiWinLinkParam(ZorUiAnchorEdges edges, ZorUiAnchorDistances distances) noexcept
        : edges_(edges), distances_(distances)
    {
    }

    bool GetLeft() override { return edges_.left; }
    bool GetTop() override { return edges_.top; }
    bool GetRight() override { return edges_.right; }
    bool GetBottom() override { return edges_.bottom; }
    int64_t GetLeftDistance() override { return distances_.left; }
    int64_t GetTopDistance() override { return distances_.top; }
    int64_t GetRightDistance() override { return distances_.right; }
    int64_t GetBottomDistance() override { return distances_.bottom; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinLinkParam() override = default;

    const ZorUiAnchorEdges edges_;
    const ZorUiAnchorDistances distances_;
};
