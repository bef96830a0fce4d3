#include "desktop/Examples/Generator/ExampleBuilders.h"
#include "desktop/Examples/Generator/ExampleDownloaded.h"
#include "desktop/Nodes/Special/NodeSpecial.h"

// Economic series of the US Federal Reserve: the yield curve's slope.
void QmdeBuildExampleFredInterestRate(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeDownloadedExample example;
    example.projectLabel = u"Interest Rates";
    example.description =
        u"How do interest rates affect the market: the spread between the 10-year and the 3-month rates of the US "
        u"Federal Reserve's economic data predicts each stock's rate; the 3-month rate is also the risk-free rate.";
    example.symbols = {u"IBM", u"MSFT"};
    // The rate the interest-rate source builds on is shared too, so that the
    // trading sources, which see only the shared folder, know it.
    example.shared = {{u"RiskFreeRate"}, {{}, kQmdeSpecialKindInterestRate, nullptr}};
    example.model.label = u"Yield Curve";
    example.model.discreteIterations = 4;
    example.model.sources = {{u"PriceChangeRate"}};
    QmdeLayDownloadedExample(project, entry, example);
}
