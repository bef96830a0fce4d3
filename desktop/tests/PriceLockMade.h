// A fixture base for tests that compile models reading daily prices: the
// first price driver of a process makes its family's lock, which stays for
// the process, as the economic-series driver's does.
#pragma once

#include "desktop/tests/ApplicationDoubles.h"
#include "network/StockPrices/PriceDriver.h"

namespace qmde_test {

class PriceLockMade : public SeriesLockMade {
protected:
    PriceLockMade() { (void)QmyhCreateTimeSeriesDriver(QmyhKindPrice); }
};

} // namespace qmde_test
