// The text of a small model that is linear in its one real variable: its
// prices come from the self-test tables through the CSV database, as the
// desktop writes a model over self-test data, and its forecast is
// Scale × a + Offset for every symbol, so that a fit over tables with a known
// drift finds a = (drift − Offset) / Scale. It also declares one generic
// variable, which the forecast does not use. Free of GoogleTest, so that a
// benchmark can link it as the tests do.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/runtime/SelfTestPrices.h"

#include <cstdint>
#include <string>
#include <vector>

struct QmrtLinearModel {
    std::vector<std::u16string> symbols;
    // HistoricalStartDate and HistoricalEndDate.
    QmrtCalendarDay start;
    QmrtCalendarDay end;
    // The model's constants.
    double scale = 1.0;
    double offset = 0.0;
    // The real variable "a" lies in [-limit, limit].
    double limit = 1.0;
    // The values of the generic variable "g".
    std::vector<int64_t> genericValues = {1, 2, 3};
    uint64_t globalIterations = 1;
};

// The real variable's and the generic variable's Ids.
inline constexpr char16_t kQmrtLinearModelReal[] = u"a";
inline constexpr char16_t kQmrtLinearModelGeneric[] = u"g";

std::u16string QmrtLinearModelText(const QmrtLinearModel& model);

// A standard source collection of the given name holding the text as its one item.
CZorPtr<IZorAcStdSourceFactory> QmrtLinearModelSources(const QmrtLinearModel& model, const char16_t* name);
