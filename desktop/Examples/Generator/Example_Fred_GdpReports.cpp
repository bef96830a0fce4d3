/*
 * Describes the GDP growth example, with two symbols and one model, and hands it to
 * QmdeLayDownloadedExample, which builds it into the project.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// Quarterly reports read as events: the latest and the one before.
void QmdeBuildExampleFredGdpReports(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"GDP Reports";
    example.description = u"GDP Reports: the growth between the last two quarterly reports of the gross domestic "
                          u"product weighs on each stock's rate.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"GDP Growth";
    // The model uses four discrete optimization iterations instead of the default 20.
    example.model.discreteIterations = 4;
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
