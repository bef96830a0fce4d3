// Gathers the run records of one or more models by day and symbol into a
// table of cells, and replays the table as a portfolio rebalanced every day
// from a weighted mix of the models' forecasts: the figures of a strategy or
// of one evaluated point. Used by one thread: collect, complete once, read.
#pragma once

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "client/runtime/Execution/Cumulative/CumxCycleData.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// The replay's figures; growth is over the whole history, the index growth
// per year.
struct QmrtDaysPerformance {
    double growth = 0.0;
    double rateDeviation = 0.0;
    double fitRatio = 0.0;
    double forecastRatio = 0.0;
    double errorRatio = 0.0;
    double indexGrowth = 0.0;
    double indexDeviation = 0.0;
    double years = 0.0;
};

struct IQmrtDaysAccumulator : IZorBase {
    ZOR_INTERFACE(IQmrtDaysAccumulator, IZorBase, 0x700122c942c5bad9)

    // reply: IZorObjectMap day (IZorDate) → IZorObjectMap symbol
    // (IZorString) → IQmrtModelRsData, as a section's data evaluation gives.
    virtual void AddReply(uint64_t model, IZorBase* reply) = 0;
    virtual void AddRecord(IZorDate* day, IZorString* symbol, uint64_t model, IQmrtModelRsData* record) = 0;
    // Keeps the cells every model filled, the days with at least one of
    // them and the symbols complete on some day; once per accumulator.
    virtual void Complete() = 0;
    virtual uint64_t GetDayCount() = 0;
    virtual uint64_t GetSymbolCount() = 0;
    // Each out may be null; the cell is null where the symbol has none, else
    // an object of its own over the cell's values.
    virtual void GetCell(uint64_t day, uint64_t symbol, CZorPtr<IZorString>* symbolOut,
                         CZorPtr<IQmrtCumxCycleData>* cell, int64_t* time) = 0;
    // The cell's values where GetCell would give one, else null; valid
    // while the accumulator lives.
    virtual const QmrtCumxCell* FindCell(uint64_t day, uint64_t symbol) = 0;
    virtual void GetDays(CZorPtr<IZorArray>& out) = 0;
    // weights: IZorBlockReal of one weight per model; anything else lets the
    // single model's weight be fitted. out may be null.
    [[nodiscard]] virtual CZorPtr<IZorRc> ComputePerformance(IZorBase* params, IZorBase* weights,
                                                             QmrtDaysPerformance* out) = 0;
    // The identity of the last ComputePerformance, or null before it.
    virtual void GetCorrelation(CZorPtr<IZorLabMatrix>& out) = 0;
    virtual void GetSymbols(CZorPtr<IZorArray>& out) = 0;
};

class CQmrtDaysAccumulator final : public CZorBaseImpl<CZorObject, IQmrtDaysAccumulator> {
public:
    static constexpr uint64_t kClassId = 0x2edc1323de17704a;

    explicit CQmrtDaysAccumulator(uint64_t modelCount);

    uint64_t GetClassId() override { return kClassId; }

    void AddReply(uint64_t model, IZorBase* reply) override;
    void AddRecord(IZorDate* day, IZorString* symbol, uint64_t model, IQmrtModelRsData* record) override;
    void Complete() override;
    uint64_t GetDayCount() override { return table_.size(); }
    uint64_t GetSymbolCount() override { return symbols_ ? symbols_->GetCount() : 0; }
    void GetCell(uint64_t day, uint64_t symbol, CZorPtr<IZorString>* symbolOut, CZorPtr<IQmrtCumxCycleData>* cell,
                 int64_t* time) override;
    const QmrtCumxCell* FindCell(uint64_t day, uint64_t symbol) override;
    void GetDays(CZorPtr<IZorArray>& out) override { out = days_; }
    [[nodiscard]] CZorPtr<IZorRc> ComputePerformance(IZorBase* params, IZorBase* weights,
                                                     QmrtDaysPerformance* out) override;
    void GetCorrelation(CZorPtr<IZorLabMatrix>& out) override { out = correlation_; }
    void GetSymbols(CZorPtr<IZorArray>& out) override { out = symbols_; }

    // Σ y x / σ² over Σ x² / σ² of model 0 over every cell; 0 when the
    // denominator is 0.
    CZorPtr<IZorBlockReal> SingleModelWeight();

private:
    ~CQmrtDaysAccumulator() override = default;

    // Keys equal as the object maps take them: by ZorComparable.
    struct KeyHash {
        size_t operator()(IZorBase* key) const noexcept;
    };
    struct KeyEqual {
        bool operator()(IZorBase* a, IZorBase* b) const noexcept;
    };
    // The distinct keys in the order first seen, each with its place; the
    // first object of a value stays its key.
    struct KeyIndex {
        size_t Place(IZorBase* key);
        std::vector<CZorPtr<IZorBase>> keys;
        std::unordered_map<IZorBase*, size_t, KeyHash, KeyEqual> places;
    };
    // A date's value: dates equal and order as ZorComparable takes them,
    // every date being of one class, compared by time, then offset.
    struct DayKey {
        int64_t time = 0;
        int64_t offset = 0;
        auto operator<=>(const DayKey&) const = default;
    };
    struct DayKeyHash {
        size_t operator()(const DayKey& key) const noexcept;
    };
    // The distinct days in the order first seen, each with its place; the
    // first object of a value stays the day.
    struct DayIndex {
        size_t Place(IZorDate* day);
        std::vector<CZorPtr<IZorDate>> days;
        std::vector<DayKey> keys;
        std::unordered_map<DayKey, size_t, DayKeyHash> places;
    };

    // day and place: the places of the day and of the symbol.
    void AddToCell(size_t day, size_t place, uint64_t model, IQmrtModelRsData* record);

    // What is collected: per day as first seen, per symbol as first seen,
    // the cell or none. Complete moves the kept cells to the table.
    DayIndex collectedDays_;
    KeyIndex collectedSymbols_;
    std::vector<std::vector<std::optional<QmrtCumxCell>>> collected_;

    // One row per kept day, one cell (or none) per symbol.
    std::vector<std::vector<std::optional<QmrtCumxCell>>> table_;
    // The kept days' times in microseconds, in table order.
    std::vector<int64_t> times_;
    CZorPtr<IZorArray> days_;
    const uint64_t modelCount_;
    CZorPtr<IZorArray> symbols_;
    CZorPtr<IZorLabMatrix> correlation_;
};
