/*
 * Describes the market-price example, with two symbols and one model, and passes it to
 * QmdeLayDownloadedExample, which lays it into the project.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// The stocks follow the market: the index's past year moves their rates.
void QmdeBuildExampleSimpleStandardModel(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Market Price";
    example.description = u"Market price model: each stock's rate is a constant part plus a share of the market's "
                          u"change over the last year, read from the index ^GSPC.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"Market Price";
    // The model uses four discrete optimization iterations instead of the default 20.
    example.model.discreteIterations = 4;
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
