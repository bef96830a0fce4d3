// The examples whose models read downloaded daily prices: every one trades
// the same two stocks with one model over the same shared sources, so each
// is a row of what it is about, and one builder lays them all.
#pragma once

#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Generator/ExampleProject.h"

// The builder of every downloaded example: shared sources are the symbols,
// the historical period of the catalogue entry, the downloaded price series
// and the row's further ones; then the one model. An entry without a row is
// an error of the texts.
void QmdeBuildDownloadedExample(QmdeExampleProject& project, const QmdeExampleEntry& entry);
