// "DeleteTable " + table: removes the table file; a table that does not
// exist is deleted already.
#pragma once

#include "core/common/Object/Object.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/Statement.h"

#include <string>

// Holds the table file's path, fixed at construction; Execute deletes that file and never gives
// rows.
class CZorDbCsvStatementDeleteTable final : public CZorBaseImpl<CZorObject, IZorDbStatement> {
public:
    static constexpr uint64_t kClassId = 0x438a456ba2cdf9a3;

    // The session reference is held for the statement's lifetime, though Execute uses only the
    // path.
    CZorDbCsvStatementDeleteTable(IZorDbCsvSession* session, std::u16string path)
        : session_(session), path_(std::move(path))
    {
    }

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Execute(CZorPtr<IZorDbResultSet>* out) override;

private:
    // Private, so callers cannot delete the object directly; its lifetime follows its references.
    ~CZorDbCsvStatementDeleteTable() override = default;

    CZorPtr<IZorDbCsvSession> session_;
    const std::u16string path_;
};
