// What tests of the application object share: a fixture base that lets the
// economic-series family make its process-wide lock before a test counts
// its live objects, and the project control that records window titles and
// error boxes (testing/explorer/LinkingControl.h).
#pragma once

#include "network/EconomicSeries/EconomicDriver.h"
#include "testing/explorer/LinkingControl.h"
#include "testing/ui/UiLockMade.h"

namespace qmde_test {

// The first economic-series driver of a process makes its family's lock,
// which stays for the process; the application makes one.
class SeriesLockMade : public UiLockMade {
protected:
    SeriesLockMade() { (void)QmfeCreateTimeSeriesDriver(); }
};

} // namespace qmde_test
