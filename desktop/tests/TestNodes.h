// Node kinds of the tests' own over the two bases, each with a loader, so
// that records round-trip as the real kinds' do: a leaf and an Ex kind with
// one value of their own. The leaf's class id is a parameter, so that one
// leaf can stand for the link kind, which stores no label.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

namespace qmde_test {

// Class ids for the test kinds, and images fixed for each kind; every CTestLeaf uses kLeafImage,
// whatever its class id.
inline constexpr uint64_t kLeafClassId = 0x1ed01a5afae5bc61;
inline constexpr uint64_t kExClassId = 0xf31469c88fb2b92a;
inline constexpr uint64_t kLeafImage = 0x59c859335ab3cc39;
inline constexpr uint64_t kExImage = 0x4c684d37e9baeb62;

// The class id is a template parameter, so CTestSource and CTestLink share one implementation and
// differ only in the id they report.
template <uint64_t ClassId>
class CTestLeaf final : public CZorBaseImpl<CQmdeTreeViewNode, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = ClassId;

    explicit CTestLeaf(IZorBase* nodeId = nullptr, IZorString* label = nullptr)
        : CZorBaseImpl(nodeId, label, kLeafImage)
    {
    }
    // The loading constructor leaves the base to be filled by ReadBase in Load.
    explicit CTestLeaf(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kLeafImage) {}

    uint64_t GetClassId() override { return kClassId; }

    // Writes the base record, then an empty bag; Load reads in the same order. The first failure
    // is returned wrapped with a site naming its step.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override
    {
        if (auto rc = WriteBase(out))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LeafBase"), rc);
        if (auto rc = QmdeWriteEmptyBag(out))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LeafBag"), rc);
        return nullptr;
    }
    // On failure, out is left unassigned and the partly read node is released with the local
    // pointer.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
    {
        const auto node = ZorNew<CTestLeaf>(QmdeNodeForLoading{});
        if (auto rc = node->ReadBase(in, registry))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LoadLeafBase"), rc);
        if (auto rc = QmdeSkipBag(in, registry))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LoadLeafBag"), rc);
        // The cast picks the IZorUiExpTreeNode base, so out holds that interface of the node.
        out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
        return nullptr;
    }

private:
    // The destructor is private, so these nodes cannot be deleted directly and are released only
    // through the reference-counted pointer.
    ~CTestLeaf() override = default;
};

using CTestSource = CTestLeaf<kLeafClassId>;
using CTestLink = CTestLeaf<kQmdeLinkNodeClassId>;

class CTestFolder final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kExClassId;

    explicit CTestFolder(IZorBase* nodeId = nullptr, IZorString* label = nullptr, int64_t value = 0)
        : CZorBaseImpl(nodeId, label, kExImage), value_(value)
    {
    }
    explicit CTestFolder(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kExImage) {}

    uint64_t GetClassId() override { return kClassId; }
    int64_t Value() const noexcept { return value_; }

    // The folder's own value sits between the base record and the bag, and Load must read it at
    // that same point.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override
    {
        if (auto rc = WriteBase(out))
            return ZorRcStack(ZOR_SITE("TestNodes.h:FolderBase"), rc);
        if (auto rc = out.WriteInteger(value_))
            return ZorRcStack(ZOR_SITE("TestNodes.h:FolderValue"), rc);
        if (auto rc = QmdeWriteEmptyBag(out))
            return ZorRcStack(ZOR_SITE("TestNodes.h:FolderBag"), rc);
        return nullptr;
    }
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
    {
        const auto node = ZorNew<CTestFolder>(QmdeNodeForLoading{});
        if (auto rc = node->ReadBase(in, registry))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LoadFolderBase"), rc);
        // Load is a member, so it reads straight into the private value_ of the node it is
        // building.
        if (auto rc = in.ReadInteger(node->value_))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LoadFolderValue"), rc);
        if (auto rc = QmdeSkipBag(in, registry))
            return ZorRcStack(ZOR_SITE("TestNodes.h:LoadFolderBag"), rc);
        out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
        return nullptr;
    }

private:
    ~CTestFolder() override = default;

    int64_t value_ = 0;
};

} // namespace qmde_test
