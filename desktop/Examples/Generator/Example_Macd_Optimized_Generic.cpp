/*
 * Describes the MACD example whose periods the optimization chooses, with two symbols and one
 * model, and passes it to QmdeLayDownloadedExample to build.
 */
#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// The two averaging periods are generic variables the optimization chooses.
void QmdeBuildExampleMacdOptimizedGeneric(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"MACD, Optimized Periods";
    example.description = u"Optimizing averaging periods, approximate: the optimization chooses both moving-average "
                          u"periods from short lists of candidates, each average taken at four points.";
    example.symbols = {u"IBM", u"MSFT"};
    example.model.label = u"MACD";
    // The budget is four discrete optimization iterations, down from the default 20.
    example.model.discreteIterations = 4;
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
