// Where an executed instruction's cash and shares go, on plain portfolios.
#include "desktop/MainTree/Callback/BrokerBooking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = QmdePortfolioItem::Kind;
// Side codes for the instruction; the "an unknown side buys" case shows that a side of 0 is booked
// like a buy.
constexpr int32_t kBuy = 1;
constexpr int32_t kSell = 2;
// Marks an expected item index as absent, for example when no cash item exists or the stock is
// inserted.
constexpr auto kNone = std::nullopt;

QmdePortfolioItem Cash(double amount)
{
    return {Kind::Cash, {}, amount};
}

QmdePortfolioItem Stock(std::u16string_view symbol, double shares)
{
    return {Kind::Stock, symbol, shares};
}

// An item that is neither cash nor stock; the cases show that the booking passes over it when
// choosing items and insert positions.
const QmdePortfolioItem kNote{Kind::Other, {}, 0};

// For each portfolio and instruction {symbol, side, shares, proceeds}, the booking gives the cash
// item and its new amount, whether the stock is modified, inserted or removed, the new share
// count, and where a new item goes. For example, selling 40 of 100 A for 480.5 makes cash 300 +
// 480.5 = 780.5 and shares 100 - 40 = 60. Buying 25 B for -102.25 makes cash 197.75 and inserts B
// after item 1, the last stock.
TEST(BrokerBookingTest, BooksCashAndSharesIntoTheRightItems)
{
    struct Case {
        const char* name;
        std::vector<QmdePortfolioItem> items;
        QmdeExecutedInstruction instruction;
        std::optional<std::size_t> cashItem;
        double cashAmount;
        QmdeStockBooking stock;
        std::optional<std::size_t> stockItem;
        double shares;
        std::optional<std::size_t> insertAfter;
    };
    using enum QmdeStockBooking;
    const Case cases[] = {
        // The two worked examples: a partial sale, and a buy of a new symbol.
        {"selling part", {Cash(300), Stock(u"A", 100)}, {u"A", kSell, 40, 480.5},
         0, 780.5, Modify, 1, 60, 1},
        {"buying a new symbol", {Cash(300), Stock(u"A", 100)}, {u"B", kBuy, 25, -102.25},
         0, 197.75, Insert, kNone, 25, 1},
        {"selling all", {Cash(300), Stock(u"A", 100)}, {u"A", kSell, 100, 1200},
         0, 1500, Remove, 1, 0, 1},
        // 1e-5 shares and less count as sold out; anything above stays.
        {"left at the threshold", {Cash(0), Stock(u"A", 0.00001)}, {u"A", kBuy, 0, 0},
         0, 0, Remove, 1, 0.00001, 1},
        {"short at the threshold", {Cash(0), Stock(u"A", -0.00001)}, {u"A", kBuy, 0, 0},
         0, 0, Remove, 1, -0.00001, 1},
        {"a remainder above it", {Cash(0), Stock(u"A", 0.0004)}, {u"A", kSell, 0, 0},
         0, 0, Modify, 1, 0.0004, 1},
        {"the later of two matches", {Cash(300), Stock(u"A", 100), Stock(u"A", 3)}, {u"A", kBuy, 2, -20},
         0, 280, Modify, 2, 5, 2},
        {"letter case differs", {Cash(300), Stock(u"A", 100)}, {u"a", kBuy, 1, -10},
         0, 290, Insert, kNone, 1, 1},
        {"other children are passed over", {Stock(u"A", 1), Cash(5), kNote, Stock(u"B", 2), kNote},
         {u"C", kBuy, 3, -1}, 1, 4, Insert, kNone, 3, 3},
        {"the last of two cash items", {Cash(1), Cash(2), kNote}, {u"A", kBuy, 1, -1},
         1, 1, Insert, kNone, 1, 1},
        {"an unknown side buys", {Cash(0), Stock(u"A", 10)}, {u"A", 0, 4, -8},
         0, -8, Modify, 1, 14, 1},
        {"selling what is not held goes short", {Cash(0)}, {u"A", kSell, 7, 70},
         0, 70, Insert, kNone, -7, 0},
        // Without a cash item the proceeds start one, first in the portfolio.
        {"no cash item", {Stock(u"A", 100), kNote}, {u"A", kSell, 10, 120},
         kNone, 120, Modify, 0, 90, 0},
        {"no cash and no stock: after the new cash item", {kNote}, {u"C", kBuy, 4, -8},
         kNone, -8, Insert, kNone, 4, kNone},
        {"an empty portfolio", {}, {u"", kBuy, 0, 0}, kNone, 0, Insert, kNone, 0, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The booking only reports where things go; applying it to the portfolio is left to the
        // caller.
        const QmdeBooking booking = QmdeBookInstruction(c.items, c.instruction);
        EXPECT_EQ(booking.cashItem, c.cashItem);
        // Amounts are compared exactly; the case values such as 480.5 and 102.25 are exactly
        // representable, so their sums are too.
        EXPECT_EQ(booking.cashAmount, c.cashAmount);
        EXPECT_EQ(booking.stock, c.stock);
        EXPECT_EQ(booking.stockItem, c.stockItem);
        EXPECT_EQ(booking.shares, c.shares);
        // With no cash and no stock, kNone means the new stock goes after the new cash item, as
        // the case name says.
        EXPECT_EQ(booking.insertAfter, c.insertAfter);
    }
}

} // namespace
