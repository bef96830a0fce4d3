// CQmdeNodeBroker: how the portfolio's trades reach a broker: the interface
// (manual entry), the parameters that price a transaction and the largest
// trading cost, relative to the expected return, worth trading for.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "platform/ui/Types.h"

#include <cstdint>

class CQmdeNodeBroker final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeBroker, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeBrokerClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IQmdeNodeBroker;
    static constexpr uint64_t kExpandedImage = 0x02b361beb603583c;
    static constexpr uint64_t kImage = 0x763143f8fb6b4d15;
    // What a maximum cost that is not above 0 becomes.
    static constexpr double kDefaultMaximumCost = 0.1;

    // Labelled "Broker"; a maximum cost not above 0 (or NaN) is traced and
    // becomes 0.1.
    CQmdeNodeBroker(IZorBase* nodeId, double maximumCost, IZorBase* params);
    explicit CQmdeNodeBroker(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kImage) {}

    // Context menu 210, which names the application's instruction command.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    void GetBrokerParams(CZorPtr<IQmdeBrokerParams>& out) override { out = params_; }
    double GetMaximumCost() override { return maximumCost_; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // A record without parameters does not load; the stored maximum cost is
    // taken as it stands.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeBroker() override = default;

    auto StoredFields() noexcept;

    CZorPtr<IQmdeBrokerParams> params_;
    double maximumCost_ = kDefaultMaximumCost;
};
