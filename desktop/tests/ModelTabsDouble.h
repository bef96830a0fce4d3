// A model node for the tests of the model's own tabs: a tree node answering
// IQmdeNodeModel whose stored values, results and run input the test sets,
// and a storage that holds it under a key, as the tabs find their node.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "desktop/tests/ModelNodeStub.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "project/storage/Storage/Storage.h"
#include "testing/Strings.h"
#include "testing/runtime/InputRecords.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmde_test {

class CModelTabsDouble final : public CModelNodeStub {
public:
    CModelTabsDouble() : CModelNodeStub(nullptr) {}

    bool showIndex = true;
    double volatility = kSelfTestVolatility;
    CZorPtr<IZorObjectMap> selfTestDiscrete;
    CZorPtr<IZorObjectMap> selfTestReal;
    CZorPtr<IQmrtPerformanceInfo> modelCurve;
    CZorPtr<IQmrtPerformanceInfo> indexCurve;
    CZorPtr<IZorRc> resultsError;
    CZorPtr<IQmrtAtomicConfig> config;
    // What BuildModelInput fails with; else its input carries sources.
    CZorPtr<IZorRc> inputError;
    bool noSources = false;
    int showErrorCalls = 0;

    bool GetShowIndexPerformance() override { return showIndex; }
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override
    {
        model = modelCurve;
        index = indexCurve;
    }
    [[nodiscard]] CZorPtr<IZorRc> BuildModelInput(uint8_t, CZorPtr<IQmrtAtomicInput>& out) override
    {
        out.Reset();
        if (inputError)
            return inputError;
        QmrtTestAtomicFields fields;
        if (!noSources)
            fields.sources = ZorNew<CZorAcStdSourceFactory>(u"Model");
        out = ZorNew<CQmrtTestAtomicInput>(std::move(fields));
        return nullptr;
    }
    void GetConfig(CZorPtr<IQmrtAtomicConfig>& out) override { out = config; }
    double GetSelfTestVolatility() override { return volatility; }
    void GetSelfTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override
    {
        discrete = selfTestDiscrete;
        real = selfTestReal;
    }
    void GetResultsError(CZorPtr<IZorRc>& out) override { out = resultsError; }
    void ShowModelErrors() override { ++showErrorCalls; }

private:
    ~CModelTabsDouble() override = default;
};

// The narrowest index spread a model may declare: a draw around a mean half
// way between two indexes stays on the index below it.
inline constexpr double kNarrowIndexSpread = 0.01;

// Maps of test values: name to index (Number CZorInteger), or name to value
// (CZorReal).
template <class Number, class T>
CZorPtr<IZorObjectMap> NumberMap(const std::vector<std::pair<std::u16string, T>>& entries)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [name, number] : entries)
        b->Set(XZorString::Of(name).Get(), ZorNew<Number>(number)->AsBase());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}
inline CZorPtr<IZorObjectMap> IndexMap(const std::vector<std::pair<std::u16string, int64_t>>& entries)
{
    return NumberMap<CZorInteger>(entries);
}
inline CZorPtr<IZorObjectMap> RealMap(const std::vector<std::pair<std::u16string, double>>& entries)
{
    return NumberMap<CZorReal>(entries);
}

// The map's entry for the name: nothing when absent, else its number.
inline std::optional<double> Entry(IZorObjectMap* map, std::u16string_view name)
{
    if (!map)
        return std::nullopt;
    CZorPtr<IZorBase> value;
    bool found = false;
    map->Get(value, XZorString::Of(name).Get(), &found);
    if (!found)
        return std::nullopt;
    if (const auto index = CZorPtr<IZorInteger>::Query(value))
        return static_cast<double>(index->GetValue());
    if (const auto real = CZorPtr<IZorReal>::Query(value))
        return real->GetValue();
    return std::nullopt;
}

// The text of a list row's column; "(none)" when the row has no such text.
inline std::u16string ListRowText(IZorUiListViewCallback* list, uint64_t row, uint64_t column)
{
    CZorPtr<IZorUiListViewItem> item;
    list->GetRow(row, item);
    CZorPtr<IZorString> text;
    if (item)
        item->GetText(column, text);
    return text ? ZorTestText(text) : u"(none)";
}

} // namespace qmde_test
