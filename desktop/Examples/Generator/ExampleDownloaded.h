// The examples whose models read downloaded daily prices: every one shares
// the same shape, so each builder only says what its example is about.
#pragma once

#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Generator/ExampleProject.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct QmdeDownloadedExample {
    std::u16string_view projectLabel;
    std::u16string_view description;
    // The stock symbols the strategy is optimized and traded on.
    std::vector<std::u16string_view> symbols;
    // Further shared sources after the price series, in this order.
    std::vector<QmdeExampleSource> shared;
    // Its sources are text files named by their labels.
    QmdeExampleModel model;
};

// Shared sources: the symbols, the historical period of the catalogue entry,
// the downloaded price series and the example's further ones; then the one
// model.
void QmdeLayDownloadedExample(QmdeExampleProject& project, const QmdeExampleEntry& entry,
                              const QmdeDownloadedExample& example);
