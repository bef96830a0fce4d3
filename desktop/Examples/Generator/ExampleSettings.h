// The settings bags of the special sources the examples use, as the kinds'
// tabs would store them.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"

#include <cstdint>
#include <span>
#include <string_view>

// StockSymbols: the symbols in order (the tab edits at most four).
CZorPtr<IZorCompatibleParams> QmdeSymbolsSettings(std::span<const std::u16string_view> symbols);

// HistoricalPeriod of so many years up to now; no start or end date.
CZorPtr<IZorCompatibleParams> QmdeHistoryYearsSettings(int64_t years);

// A choice kind (prices, volatility): choice 1 to 3 under the kind's key.
CZorPtr<IZorCompatibleParams> QmdeChoiceSettings(uint64_t settingsKey, uint64_t choice);
