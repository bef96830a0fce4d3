// Settings bags of the special kinds as a stored node or an edited tab would
// hold them, and the kinds' texts, for the special node's tests.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Examples/Generator/ExampleSettings.h"
#include "desktop/Nodes/Special/Kinds/HistoricalDatesTab.h"
#include "desktop/Nodes/Special/Kinds/SymbolsTab.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "testing/Strings.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace qmde_test {

// The lines the price kinds write into a project's source.
inline constexpr std::u16string_view kYahooLine = u"\tUsMarket.Yahoo.HistoricalPrices( Symbol: Symbol );\r\n";
// This is the same form as kYahooLine, for the other price kind.
inline constexpr std::u16string_view kFedLine = u"\tUsMarket.FederalReserveEconomicData( Symbol: Symbol );\r\n";

// The symbols go to QmdeSymbolsSettings in the order they are listed.
inline CZorPtr<IZorCompatibleParams> SymbolsBag(std::initializer_list<std::u16string_view> symbols)
{
    return QmdeSymbolsSettings(std::span<const std::u16string_view>(symbols.begin(), symbols.size()));
}

// (value index 0..8: period years, months, days, start y/m/d, end y/m/d; value)
inline CZorPtr<IZorCompatibleParams> DatesBag(std::initializer_list<std::pair<int, int64_t>> values)
{
    XZorCompatibleParams bag;
    for (const auto& [index, value] : values)
        bag.SetInteger(kQmdeHistoricalDatesKey + 8 * (index / 3) + index % 3, value);
    CZorPtr<IZorCompatibleParams> out;
    // Only the indexes listed are set in the built bag.
    bag.Build(out);
    return out;
}

inline std::u16string TabText(uint64_t kind, IZorCompatibleParams* settings)
{
    // The tab is made with no parent. If no tab is made, text stays null and is passed to
    // ZorTestText as it is.
    const auto tab = CreateSpecialTab(nullptr, kind, settings);
    CZorPtr<IZorString> text;
    if (tab)
        tab->GetSourceText(text);
    return ZorTestText(text);
}

// What follows the symbols banner.
inline std::u16string SymbolsDefinition(const std::u16string& text)
{
    const auto at = text.rfind(u"StockSymbols =\r\n");
    return at == std::u16string::npos ? u"<none>" : text.substr(at);
}

// This is the comment block that stands before the HistoricalPeriod definition.
inline constexpr const char16_t* kPeriodBanner =
    u"/**********************************************************************\r\n *\r\n *\tHistoricalPeriod\r\n "
    u"*\r\n *\tThis user-defined variable specifies time period for model \r\n *\toptimization and performance "
    u"calculations.\r\n *\r\n *\tIf this variable and HistoricalStartDate are not defined,\r\n *\tthe default "
    u"period will be 10 years.\r\n *\r\n "
    u"**********************************************************************/\r\n";
// This is the comment block that stands before a HistoricalStartDate definition.
inline constexpr const char16_t* kStartBanner =
    u"/**********************************************************************\r\n *\r\n "
    u"*\tHistoricalStartDate\r\n *\r\n *\tOptional specification of the beginning\r\n *\tof the historical period "
    u"for optimization and performance calculations\r\n *\r\n "
    u"**********************************************************************/\r\n";

// The result is the period banner, a ten-year HistoricalPeriod line and a blank line.
inline std::u16string DefaultDatesText()
{
    return std::u16string(kPeriodBanner) + u"HistoricalPeriod = Time.Interval( Years: 10 );\r\n\r\n";
}

} // namespace qmde_test
