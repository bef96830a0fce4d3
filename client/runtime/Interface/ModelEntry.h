// The runtime's one way to the model library's entry, which a test replaces
// with a scripted model.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "model/Interface/ModelEntry.h"
#include "model/Interface/ModelInterface.h"

#include <cstdint>

// A model run with every part but the graph lines, as the optimization, the
// self test, the portfolio values and the runtime's queries compile models.
inline constexpr uint64_t QmrtRunAllButGraphs = QmcxRunSystemSource | QmcxRunInputSeries | QmcxRunConfiguration |
                                                QmcxRunStockSymbols | QmcxRunVolatility | QmcxRunPriceChangeRate;

using QmrtModelEntry = CZorPtr<IZorRc> (*)(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model);

// Installs entry for the whole process (null: QmcxCreateInterface again) and
// returns the one it replaces. Only tests install one.
QmrtModelEntry QmrtSetModelEntry(QmrtModelEntry entry) noexcept;

// The installed entry's answer: the compiled model, or its failure unchanged
// with model null.
[[nodiscard]] CZorPtr<IZorRc> QmrtCreateModel(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model);
