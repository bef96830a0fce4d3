// "Select * from " + table: reads the whole table file into one buffer and
// hands out its rows. Immutable; executing it again reads the file again.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/Statement.h"

#include <string>

class CZorDbCsvStatementSelect final : public CZorBaseImpl<CZorObject, IZorDbStatement> {
public:
    static constexpr uint64_t kClassId = 0xfe7096feda1b6177;

    CZorDbCsvStatementSelect(IZorDbCsvSession* session, std::u16string path)
        : session_(session), path_(std::move(path))
    {
    }

    uint64_t GetClassId() override { return kClassId; }

    // A missing file or folder fails with ZorErrFileNotFound, a file held
    // by a writer with a sharing violation; the file is closed before any
    // row is split.
    [[nodiscard]] CZorPtr<IZorRc> Execute(CZorPtr<IZorDbResultSet>* out) override;

private:
    ~CZorDbCsvStatementSelect() override = default;

    CZorPtr<IZorDbCsvSession> session_;
    const std::u16string path_;
};

// The whole file in one buffer; the file is closed before it returns.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvReadTableFile(const std::u16string& path, CZorPtr<IZorBufferV>& out);

// The result set over bytes, positioned past the header line when the
// session has one.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvNewResultSet(IZorDbCsvSession* session, IZorBuffer* bytes,
                                                   CZorPtr<IZorDbResultSet>& out);
