/*
 * Describes the fixed-period MACD example, with two symbols and one model, and passes it to
 * QmdeLayDownloadedExample to build.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// Moving average convergence divergence with the classic periods.
void QmdeBuildExampleMacdFixed(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"MACD, Fixed Periods";
    example.description = u"Simple model with fixed averaging periods: the difference of a 12-day and a 26-day moving "
                          u"average of the price predicts its change rate.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"MACD";
    example.model.discreteIterations = 4;
    // This is a text source, so its text comes from "PriceChangeRate.txt" in the example's text
    // folder.
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
