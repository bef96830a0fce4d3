// The rows a CSV database hands back: read forward only, one row at a time,
// each cell converted on request. No operation fails; a cell that cannot be
// read as asked is reported through `ok`, and an index past the current row's
// cells gives ok = false with the value left as it was.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorDbResultSet : IZorBase {
    ZOR_INTERFACE(IZorDbResultSet, IZorBase, 0x8d57d9c33a9f22d3)

    // Moves to the next row; hasRow (may be null) is false once no bytes are left.
    [[nodiscard]] virtual CZorPtr<IZorRc> NextRow(bool* hasRow) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> GetColumnCount(uint64_t& count) = 0;
    // The cell as a decimal integer ("%d"); true when it is not 0. A cell
    // without a number leaves value as it was.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetBool(uint64_t index, bool& ok, bool& value) = 0;
    // "%I64d"; for a cell of the row the value is written even without a
    // number (0 then).
    [[nodiscard]] virtual CZorPtr<IZorRc> GetInteger(uint64_t index, bool& ok, int64_t& value) = 0;
    // "%lg"; a cell without a number leaves value as it was.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetReal(uint64_t index, bool& ok, double& value) = 0;
    // The cell's 8-bit text read through the ANSI code page; out may be null.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetString(uint64_t index, bool& ok, CZorPtr<IZorString>* out) = 0;
    // The cell read as a date; hasTime (may be null) tells whether it had a
    // time part. out is replaced only when the cell is a date.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetDate(uint64_t index, bool& ok, CZorPtr<IZorDate>& out,
                                                  bool* hasTime) = 0;
};
