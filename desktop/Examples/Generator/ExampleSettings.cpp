/*
 * Builds the settings bags that the examples' special sources carry. Each function fills an
 * XZorCompatibleParams builder and builds it into a new object. The symbols bag first freezes an
 * array of strings, then stores it as an object under the symbols key.
 */
#include "desktop/Examples/Generator/ExampleSettings.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Special/Kinds/HistoricalDatesTab.h"
#include "desktop/Nodes/Special/Kinds/SymbolsTab.h"

CZorPtr<IZorCompatibleParams> QmdeSymbolsSettings(std::span<const std::u16string_view> symbols)
{
    XZorArray::Builder array;
    XZorArray::New(array);
    for (const std::u16string_view symbol : symbols)
        XZorArray::Append(array, XZorString::Of(symbol).Get());
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(array, frozen);
    XZorCompatibleParams bag;
    bag.Objects()->Set(kQmdeSymbolsKey, frozen.Get());
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

CZorPtr<IZorCompatibleParams> QmdeHistoryYearsSettings(int64_t years)
{
    XZorCompatibleParams bag;
    // Group 0 (the period), part 0 (years).
    bag.SetInteger(kQmdeHistoricalDatesKey, years);
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

CZorPtr<IZorCompatibleParams> QmdeChoiceSettings(uint64_t settingsKey, uint64_t choice)
{
    XZorCompatibleParams bag;
    // The choice is stored as given, with no range check, so keeping it between 1 and 3 is up to
    // the caller.
    bag.SetUnsigned(settingsKey, choice);
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}
