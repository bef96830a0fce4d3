#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"

// Economic series of the US Federal Reserve: the yield curve's slope.
void QmdeBuildExampleFredInterestRate(QmdeExampleProject& project)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Interest Rates";
    example.description =
        u"How do interest rates affect the market: the spread between the 10-year and the 3-month rates of the US "
        u"Federal Reserve's economic data predicts each stock's rate; the 3-month rate is also the risk-free rate.";
    example.symbols = {u"IBM", u"MSFT"};
    example.historyYears = 2;
    example.interestRate = true;
    example.model.label = u"Yield Curve";
    example.model.discreteIterations = 12;
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, example);
}
