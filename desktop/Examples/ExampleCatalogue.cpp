/*
 * Keeps the example table as a constant array and offers it two ways: as a span of all entries,
 * and through a search by file name. The symbol and series lists are separate constant arrays that
 * the entries' spans point into, so they last for the whole program.
 */
#include "desktop/Examples/ExampleCatalogue.h"

#include "desktop/Examples/Examples.h"

namespace {

using Names = const std::u16string_view[];

// Symbols of the self test's own tables: they never reach a download.
constexpr Names kSelfTestSymbols = {u"ALPHA", u"BRAVO"};
// Several entries share one list. The spans only view these arrays and copy nothing.
constexpr Names kTwoStocks = {u"IBM", u"MSFT"};
constexpr Names kStocksAndIndex = {u"IBM", u"MSFT", u"^GSPC"};
constexpr Names kStocksAndVix = {u"IBM", u"MSFT", u"^VIX"};
constexpr Names kInterestRate = {u"DGS3MO"};
constexpr Names kGdp = {u"GDP"};

// Each wizard id is the radio button id the example pages give that example, e.g. 63002 for
// Simple_ConstValue on the simple projects page. The two economic-series entries also read the two
// stocks.
constexpr QmdeExampleEntry kCatalogue[] = {
    {u"_New", kQmdeExampleNewProject, QmdeExamplePrices::None, {}, {}, 0},
    {u"SelfTest_Generic", 63001, QmdeExamplePrices::SelfTest, kSelfTestSymbols, {}, 2},
    {u"Simple_ConstValue", 63002, QmdeExamplePrices::Downloaded, kTwoStocks, {}, 2},
    {u"Simple_StandardModel", 63004, QmdeExamplePrices::Downloaded, kStocksAndIndex, {}, 3},
    {u"Macd_Fixed", 63008, QmdeExamplePrices::Downloaded, kTwoStocks, {}, 2},
    {u"Macd_Optimized_Generic", 63009, QmdeExamplePrices::Downloaded, kTwoStocks, {}, 3},
    {u"Technical_GenericExtrapolation", 63016, QmdeExamplePrices::Downloaded, kTwoStocks, {}, 2},
    {u"Technical_UsingVix", 63018, QmdeExamplePrices::Downloaded, kStocksAndVix, {}, 2},
    {u"Technical_PeriodicPriceChanges", 63019, QmdeExamplePrices::Downloaded, kTwoStocks, {}, 3},
    {u"Fred_GdpReports", 63020, QmdeExamplePrices::Downloaded, kTwoStocks, kGdp, 3},
    {u"Fred_InterestRate", 63022, QmdeExamplePrices::Downloaded, kTwoStocks, kInterestRate, 2},
};

} // namespace

std::span<const QmdeExampleEntry> QmdeExampleCatalogue()
{
    // The static array converts to a span of its eleven entries, and the span stays valid after
    // return.
    return kCatalogue;
}

const QmdeExampleEntry* QmdeFindExample(std::u16string_view fileName)
{
    // A linear search with an exact comparison of the UTF-16 names. It returns the first match, or
    // null when no entry has that name.
    for (const QmdeExampleEntry& entry : kCatalogue)
        if (entry.fileName == fileName)
            return &entry;
    return nullptr;
}
