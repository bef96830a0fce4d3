/*
 * Describes the generic extrapolation example, with two symbols and one model, and passes it to
 * QmdeLayDownloadedExample to build into the project.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// The past rate over a look-back the optimization chooses, carried forward.
void QmdeBuildExampleTechnicalGenericExtrapolation(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Generic Extrapolation";
    example.description = u"Generic extrapolation of the stock price: the recent rate of the price is carried forward; "
                          u"how far back the model looks is chosen by the optimization.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"Extrapolation";
    example.model.discreteIterations = 4;
    // This is a text source, so its text comes from "PriceChangeRate.txt" in the example's text
    // folder.
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
