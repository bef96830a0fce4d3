// The rows of the settings table, turned into settings and back. Reading
// drops every row it cannot read; writing turns one setting into the cells of
// one row, every cell a text.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "project/storage/ResultSet/ResultSet.h"

// Arrays inside arrays go no deeper than this, in either direction: a table
// is outside input, and a row of nested counts must not exhaust the stack.
inline constexpr unsigned ZorDbCsvConfigurationMaxNesting = 256;

// Reads every remaining row into a new frozen map from key to value. A row
// without a key or with a value that cannot be read is skipped; for a key met
// twice the later row wins. A failing result set ends reading, keeping what
// was read.
void ZorDbCsvReadConfigurationRows(IZorDbResultSet& rows, CZorPtr<IZorObjectMap>& out);

// Empties cells and fills them with the row of key and value: the key, the
// kind cell and the value's cells. False, traced, for a key that is no
// string, a null value, or arrays nested too deep; cells are then left empty.
bool ZorDbCsvConfigurationRowCells(IZorArrayV& cells, IZorBase* key, IZorBase* value);
