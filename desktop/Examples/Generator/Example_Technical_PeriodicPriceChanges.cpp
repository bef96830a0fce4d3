/*
 * Describes the periodic price-change example, with two symbols and one model, and passes it to
 * QmdeLayDownloadedExample to build.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// Seasonal moves: the same month of the two years before.
void QmdeBuildExampleTechnicalPeriodicPriceChanges(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Periodic Price Changes";
    example.description = u"Periodic annual price changes: what the price did in the coming month one and two years "
                          u"ago predicts the month ahead.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"Seasons";
    // The model uses four discrete optimization iterations instead of the default 20.
    example.model.discreteIterations = 4;
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
