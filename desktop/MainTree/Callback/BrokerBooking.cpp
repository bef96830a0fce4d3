/*
 * Works out how an executed instruction is booked. One pass over the portfolio items finds the
 * cash item, the matching stock item and the insert point. Then the new share count decides
 * whether the stock item is inserted, modified or removed.
 */
#include "desktop/MainTree/Callback/BrokerBooking.h"

#include "client/runtime/Port/PortInstruction.h"

#include <cmath>

namespace {

// Below this many shares a position counts as sold out.
constexpr double kNoShares = 0.00001;

} // namespace

QmdeBooking QmdeBookInstruction(std::span<const QmdePortfolioItem> items, const QmdeExecutedInstruction& instruction)
{
    double shareChange = static_cast<double>(instruction.shares);
    // A sell lowers the position. For example, selling 10 shares gives a change of -10.
    if (instruction.side == CQmrtPortInstruction::kSell)
        shareChange = -shareChange;

    QmdeBooking booking;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QmdePortfolioItem& item = items[i];
        if (item.kind == QmdePortfolioItem::Kind::Stock) {
            if (item.symbol == instruction.symbol)
                booking.stockItem = i;
            // Every stock or cash item moves insertAfter forward, so it ends on the last item of
            // either kind.
            booking.insertAfter = i;
        } else if (item.kind == QmdePortfolioItem::Kind::Cash) {
            booking.cashItem = i;
            booking.insertAfter = i;
        }
    }

    // Without a cash item, the new cash item holds the proceeds alone.
    booking.cashAmount =
        booking.cashItem ? items[*booking.cashItem].amount + instruction.proceeds : instruction.proceeds;

    if (!booking.stockItem) {
        booking.stock = QmdeStockBooking::Insert;
        booking.shares = shareChange;
        return booking;
    }
    booking.shares = items[*booking.stockItem].amount + shareChange;
    // Example: with 10 held, selling 10 leaves 0, which is under kNoShares, so Remove. Selling 4
    // leaves 6, so Modify.
    booking.stock = std::fabs(booking.shares) > kNoShares ? QmdeStockBooking::Modify : QmdeStockBooking::Remove;
    return booking;
}
