// Series parsed from table files, kept for the whole process. Every section
// of an optimization compiles a model of its own over a part of the history,
// and each of them would parse the same price tables again on its first
// evaluation. A kept series goes only to a reader whose file bytes equal,
// byte for byte, the bytes it was parsed from under the same key; any other
// read parses its own bytes and replaces what was kept. So every reader gets
// the series that its own parse would give.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <functional>
#include <string>

// Parses the bytes handed to QmcxSharedSeries into a series.
using QmcxSeriesParse = std::function<CZorPtr<IZorRc>(CZorPtr<IZorLabTableFunction>&)>;

// key names everything besides the bytes that the parse depends on. A parse
// that fails, or gives no series, is handed on as it is and not kept. Readers
// of one key wait for each other, so a table wanted by several sections at
// once is parsed once.
[[nodiscard]] CZorPtr<IZorRc> QmcxSharedSeries(const std::u16string& key, IZorBuffer& bytes,
                                               const QmcxSeriesParse& parse, CZorPtr<IZorLabTableFunction>& out);

// Drops every kept series; for tests that count parses.
void QmcxForgetSharedSeries();
