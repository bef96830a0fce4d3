// Depth-first walks over a stored tree, driven by a visitor made on the
// caller's stack for one walk, and the explorer's own visitors.
#pragma once

#include "core/common/Object/Ptr.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

#include <cstdint>

struct IZorArray;
struct IZorStnKey;
struct IZorUiExpProjectCallback;

class XZorUiExpTreeControlEnum {
public:
    XZorUiExpTreeControlEnum() = default;
    XZorUiExpTreeControlEnum(const XZorUiExpTreeControlEnum&) = delete;
    XZorUiExpTreeControlEnum& operator=(const XZorUiExpTreeControlEnum&) = delete;
    virtual ~XZorUiExpTreeControlEnum() = default;

    // False stops the walk.
    virtual bool Visit(IZorStnKey* key) = 0;

    // Pre-order from start: the node, its subtree and, with WithSiblings,
    // every following sibling with its subtree. The number of accepted visits.
    uint64_t Enumerate(IZorStnKey* start);
    // Post-order, children before their parent. Each node's next sibling is
    // read before the node is visited, so a visitor may detach it.
    static uint64_t EnumerateDescendants(XZorUiExpTreeControlEnum& visitor, IZorStnKey* start);

    bool WithSiblings = true;
};

// Gathers the keys of one subtree, for deletion and removal.
class XZorUiExpTreeControlDelete_Tavo final : public XZorUiExpTreeControlEnum {
public:
    XZorUiExpTreeControlDelete_Tavo() { WithSiblings = false; }
    bool Visit(IZorStnKey* key) override;
    void Freeze(CZorPtr<IZorArray>& out) { keys_.Freeze(out); }

private:
    XZorUiExpObjectList keys_;
};

// Offers every node of a subtree about to be inserted to the project
// callback, which prepares it or refuses the insertion.
class CZorUiExpAddEnum final : public XZorUiExpTreeControlEnum {
public:
    // True when the callback accepted every node of the key's subtree; the
    // nodes after a refusal are not asked. A callback that is no project
    // callback is traced and refuses.
    static bool Run(IZorBase* callback, IZorStnKey* key);

    bool Visit(IZorStnKey* key) override;

private:
    explicit CZorUiExpAddEnum(CZorPtr<IZorUiExpProjectCallback> callback);
    ~CZorUiExpAddEnum() override;

    CZorPtr<IZorUiExpProjectCallback> callback_;
    bool result_ = true;
};

// Gathers keys and their node objects side by side (an empty element for a
// key without node), for writing a subtree out.
class XZorUiExpKeyAcc final : public XZorUiExpTreeControlEnum {
public:
    bool Visit(IZorStnKey* key) override;
    void Freeze(CZorPtr<IZorArray>& keys, CZorPtr<IZorArray>& nodes);

private:
    XZorUiExpObjectList keys_;
    XZorUiExpObjectList nodes_;
};
