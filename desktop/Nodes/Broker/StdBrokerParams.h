// CQmdeStdBrokerParams: a fixed cost per transaction plus a cost per share,
// with two tables that are only stored, compared and carried along.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Nodes/Broker/NodeBroker.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class CQmdeStdBrokerParams final
    : public CZorBaseImpl<CZorObject, IQmdeStdBrokerParams, IQmdeBrokerParams, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeStdBrokerParamsClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IQmdeBrokerParams;

    // A table that is not given (or no array) is replaced by its default.
    CQmdeStdBrokerParams(double baseCost, double perShareCost, IZorBase* firstTable, IZorBase* secondTable,
                         uint64_t interfaceKind);

    uint64_t GetClassId() override { return kClassId; }

    double GetBaseCost() override { return baseCost_; }
    double GetPerShareCost() override { return perShareCost_; }
    void GetFirstTable(CZorPtr<IZorArray>& out) override { out = firstTable_; }
    void GetSecondTable(CZorPtr<IZorArray>& out) override { out = secondTable_; }

    uint64_t GetInterfaceKind() override { return interfaceKind_; }
    // The tables take no part.
    void GetTransactionCost(CZorPtr<IQmrtTransactionCost>& out) override;

    // Base, per share, kind, first table, second table, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Tables are kept as stored: one that is no array stays null.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // A table of two-column rows, each row an array of two reals.
    static CZorPtr<IZorArray> Table(std::initializer_list<std::pair<double, double>> rows);
    // The tables the constructor makes when none is given.
    static CZorPtr<IZorArray> DefaultFirstTable();
    static CZorPtr<IZorArray> DefaultSecondTable();

    // Both costs 0, no tables, manual entry: what loading starts from.
    struct ForLoading {};
    explicit CQmdeStdBrokerParams(ForLoading) noexcept {}

private:
    ~CQmdeStdBrokerParams() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    double baseCost_ = 0.0;
    double perShareCost_ = 0.0;
    CZorPtr<IZorArray> firstTable_;
    CZorPtr<IZorArray> secondTable_;
    uint64_t interfaceKind_ = kQmdeBrokerInterfaceManual;
};
