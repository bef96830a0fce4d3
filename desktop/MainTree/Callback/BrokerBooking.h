// Booking an executed broker instruction into the portfolio, worked out on
// plain values: the controller lists the portfolio's items, asks where the
// cash and shares go and turns the answer into undoable commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// One direct child of the portfolio node, in child order.
struct QmdePortfolioItem {
    enum class Kind { Cash, Stock, Other };
    Kind kind = Kind::Other;
    // Of a stock item.
    std::u16string_view symbol;
    // USD of a cash item, shares of a stock item.
    double amount = 0;
};

// An instruction the broker has carried out.
struct QmdeExecutedInstruction {
    std::u16string_view symbol;
    // Selling with the instruction's sell side; any other side buys.
    int32_t side = 0;
    uint64_t shares = 0;
    // USD: negative for buying, positive for selling, net of costs.
    double proceeds = 0;
};

// What becomes of the stock position.
enum class QmdeStockBooking {
    Modify, // the matching item holds the new shares
    Remove, // the matching item was sold down to nothing
    Insert, // a new item holds the bought (or sold short) shares
};

struct QmdeBooking {
    // The cash item whose amount becomes cashAmount; none: a new cash item
    // with cashAmount becomes the portfolio's first child.
    std::optional<std::size_t> cashItem;
    double cashAmount = 0;
    QmdeStockBooking stock = QmdeStockBooking::Insert;
    // The matching stock item of Modify and Remove.
    std::optional<std::size_t> stockItem;
    // The item's shares after Modify or Insert.
    double shares = 0;
    // Insert: the item the new stock item follows; none: the new cash item.
    std::optional<std::size_t> insertAfter;
};

// Items are indexed in the order given. The stock item whose symbol equals
// the instruction's exactly (letter case included) takes the shares, the
// last one when several match; a new stock item follows the last stock or
// cash item. Nothing is validated: a completed instruction is booked
// whatever its numbers are.
QmdeBooking QmdeBookInstruction(std::span<const QmdePortfolioItem> items, const QmdeExecutedInstruction& instruction);
