/*
 * Describes the volatility-index example, with two symbols and one model, and passes it to
 * QmdeLayDownloadedExample to build.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// The volatility index ^VIX, read like any price series, forecasts the market.
void QmdeBuildExampleTechnicalUsingVix(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Using VIX";
    example.description = u"Using VIX (Volatility Index) to forecast market direction: the index's change over the "
                          u"last month weighs on every stock's rate.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"VIX";
    example.model.discreteIterations = 4;
    // This text source takes its text from "PriceChangeRate.txt" in the example's text folder.
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
