// The examples whose models read downloaded daily prices: every one trades
// the same two stocks with one model over the same shared sources, so each
// is a row of what it is about, and one builder lays them all.
#pragma once

#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Generator/ExampleProject.h"

#include <string_view>
#include <vector>

struct QmdeDownloadedExample {
    std::u16string_view fileName;
    std::u16string_view projectLabel;
    std::u16string_view description;
    // The one model; its own source is the text file "PriceChangeRate.txt".
    std::u16string_view modelLabel;
    // Further shared sources after the price series, in this order.
    std::vector<QmdeExampleSource> shared;
};

// The row of that file name, or null.
const QmdeDownloadedExample* QmdeFindDownloadedExample(std::u16string_view fileName);

// The builder of every downloaded example: shared sources are the symbols,
// the historical period of the catalogue entry, the downloaded price series
// and the row's further ones; then the one model. An entry without a row is
// an error of the texts.
void QmdeBuildDownloadedExample(QmdeExampleProject& project, const QmdeExampleEntry& entry);
