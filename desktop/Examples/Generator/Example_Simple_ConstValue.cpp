/*
 * Describes the constant-rate example, with two symbols and one model, and passes it to
 * QmdeLayDownloadedExample, which lays it into the project.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// The simplest model: one optimized constant rate for every stock.
void QmdeBuildExampleSimpleConstValue(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Constant Rate";
    example.description = u"Constant price change rate model: each stock is expected to grow at one yearly rate, which "
                          u"the optimization fits to the price history of IBM and MSFT.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"Constant Rate";
    example.model.discreteIterations = 4;
    // This text source takes its text from "PriceChangeRate.txt" in the example's text folder.
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
