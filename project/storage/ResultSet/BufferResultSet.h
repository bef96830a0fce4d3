// The one result set of the CSV database: it owns the bytes of a whole table
// (or of a caller's buffer), splits them row by row in place and converts
// cells only when asked. Used by one thread at a time.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/ResultSet/DateCell.h"
#include "project/storage/ResultSet/ResultSet.h"
#include "project/storage/ResultSet/RowSplitter.h"
#include "project/storage/Session/Session.h"

#include <cstdint>
#include <string_view>

class CZorDbCsvBufferResultSet final : public CZorBaseImpl<CZorObject, IZorDbResultSet> {
public:
    static constexpr uint64_t kClassId = 0x5121c5b4caa28b76;

    // Parses the buffer's own bytes, and so changes them, when it answers
    // IZorBufferV; the bytes of any other buffer are copied first, since they
    // may be neither writable nor followed by a zero byte.
    CZorDbCsvBufferResultSet(IZorDbCsvSession* session, IZorBuffer* bytes);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> NextRow(bool* hasRow) override;
    [[nodiscard]] CZorPtr<IZorRc> GetColumnCount(uint64_t& count) override;
    [[nodiscard]] CZorPtr<IZorRc> GetBool(uint64_t index, bool& ok, bool& value) override;
    [[nodiscard]] CZorPtr<IZorRc> GetInteger(uint64_t index, bool& ok, int64_t& value) override;
    [[nodiscard]] CZorPtr<IZorRc> GetReal(uint64_t index, bool& ok, double& value) override;
    [[nodiscard]] CZorPtr<IZorRc> GetString(uint64_t index, bool& ok, CZorPtr<IZorString>* out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetDate(uint64_t index, bool& ok, CZorPtr<IZorDate>& out, bool* hasTime) override;

private:
    ~CZorDbCsvBufferResultSet() override = default;

    // The cell's text, or an empty view with ok = false past the current
    // row's cells. The text is followed by its terminating zero.
    std::string_view CellAt(uint64_t index, bool& ok) const noexcept;

    CZorPtr<IZorDbCsvSession> session_;
    CZorPtr<IZorBufferV> bytes_;
    CZorPtr<IZorTimeZone> zone_;
    ZorDbCsvRowSplitter splitter_;
    ZorDbCsvCellTable cells_;
    ZorDbCsvDateReader dates_;
};
