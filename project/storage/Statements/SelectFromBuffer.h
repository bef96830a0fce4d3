// "SelectFromBuffer": rows from bytes the caller already holds, such as a
// downloaded reply. The result set splits the caller's buffer in place, so
// the statement is meant to be executed once and the bytes not used elsewhere
// meanwhile.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/Statement.h"

class CZorDbCsvStatementSelectFromBuffer final : public CZorBaseImpl<CZorObject, IZorDbStatement> {
public:
    static constexpr uint64_t kClassId = 0x167876b5ea74fa0b;

    CZorDbCsvStatementSelectFromBuffer(IZorDbCsvSession* session, IZorBuffer* bytes)
        : session_(session), bytes_(bytes)
    {
    }

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Execute(CZorPtr<IZorDbResultSet>* out) override;

private:
    ~CZorDbCsvStatementSelectFromBuffer() override = default;

    CZorPtr<IZorDbCsvSession> session_;
    CZorPtr<IZorBuffer> bytes_;
};
