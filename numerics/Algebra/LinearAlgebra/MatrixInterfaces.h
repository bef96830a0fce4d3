// IZorLabMatrix: how a matrix of doubles crosses a border. Rows and columns
// count from 0; an implementation need not check indices against its size.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorLabMatrix : IZorBase {
    ZOR_INTERFACE(IZorLabMatrix, IZorBase, 0xef9f708e6ac710ed)

    // Either pointer may be null and is then skipped.
    virtual void GetSize(uint64_t* rows, uint64_t* cols) = 0;
    virtual double Get(uint64_t row, uint64_t col) = 0;
    virtual void Set(uint64_t row, uint64_t col, double value) = 0;
};
