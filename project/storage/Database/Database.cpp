/*
 * Implements the CSV database by turning each request into a statement object. Prepare recognizes
 * one of three keyword prefixes, checks the table name that follows, and builds a select, a select
 * over a byte buffer, or a table delete bound to the shared session. SelectTable and DeleteTable
 * spell out their statement text and go through Prepare, so each table name they get passes the
 * same check. ReadTableBytes and GetTableTime skip statements and work on the table's file path
 * directly, after the same name check.
 */
#include "project/storage/Database/Database.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "project/storage/Database/TableTime.h"
#include "project/storage/Session/TableName.h"
#include "project/storage/Statements/DeleteTable.h"
#include "project/storage/Statements/Select.h"
#include "project/storage/Statements/SelectFromBuffer.h"
#include "project/storage/Transaction/Transaction.h"

#include <string>

namespace {

constexpr std::u16string_view kSelect = u"Select * from ";
constexpr std::u16string_view kSelectFromBuffer = u"SelectFromBuffer";
constexpr std::u16string_view kDeleteTable = u"DeleteTable ";

// Folds only A to Z, so 'S' becomes 's' while any other unit, including non-ASCII letters,
// compares as it is.
char16_t LowerAscii(char16_t unit) noexcept
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) noexcept
{
    // The prefix's spaces count as well: "select * FROM Prices" matches "Select * from ", but
    // "Select *  from Prices" with two spaces does not.
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    }
    return true;
}

[[nodiscard]] CZorPtr<IZorRc> PrepareSelectFromBuffer(IZorDbCsvSession* session, std::u16string_view statement,
                                                      IZorArray* parameters, CZorPtr<IZorDbStatement>& out)
{
    // A null parameter array counts as zero parameters and fails like an empty one, with the count
    // in the error.
    const uint64_t count = parameters ? parameters->GetCount() : 0;
    if (count != 1) {
        // The view is copied into a string because the note needs a terminated text, and a
        // string_view need not end in one.
        const std::u16string note(statement);
        return ZorRcNew(0xade77db05ad031af, ZorErrInvalidCall, count, note.c_str());
    }
    // The single parameter must answer IZorBuffer; anything else fails with 0 as its detail.
    const auto bytes = ZorArrayGetAs<IZorBuffer>(parameters, 0);
    if (!bytes) {
        const std::u16string note(statement);
        return ZorRcNew(0x709f58a13bb8e8a1, ZorErrInvalidCall, 0, note.c_str());
    }
    // Only the buffer is kept; text after the "SelectFromBuffer" keyword is not read.
    out.Assign(ZorNew<CZorDbCsvStatementSelectFromBuffer>(session, bytes.Get()).Get());
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> CZorDbCsvDatabase::BeginTransaction(CZorPtr<IZorDbTransaction>* out)
{
    if (out)
        out->Assign(ZorNew<CZorDbCsvTransaction>(session_.Get()).Get());
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvDatabase::Prepare(std::u16string_view statement, IZorArray* parameters,
                                           CZorPtr<IZorDbStatement>& out)
{
    // Cleared first, so each failing path below leaves out null rather than holding an earlier
    // statement.
    out.Reset();
    if (StartsWithNoCase(statement, kSelect)) {
        // The table name is everything after the prefix: "Select * from Prices" gives "Prices".
        const std::u16string_view table = statement.substr(kSelect.size());
        if (auto rc = ZorDbCsvCheckTableName(table, ZOR_SITE("Database.cpp:SelectTableName")))
            return rc;
        out.Assign(ZorNew<CZorDbCsvStatementSelect>(session_.Get(), ZorDbCsvTablePath(*session_, table)).Get());
        return nullptr;
    }
    if (StartsWithNoCase(statement, kSelectFromBuffer))
        return PrepareSelectFromBuffer(session_.Get(), statement, parameters, out);
    if (StartsWithNoCase(statement, kDeleteTable)) {
        const std::u16string_view table = statement.substr(kDeleteTable.size());
        if (auto rc = ZorDbCsvCheckTableName(table, ZOR_SITE("Database.cpp:DeleteTableName")))
            return rc;
        out.Assign(ZorNew<CZorDbCsvStatementDeleteTable>(session_.Get(), ZorDbCsvTablePath(*session_, table)).Get());
        return nullptr;
    }
    // No prefix matched; the whole statement text goes into the error note.
    ZOR_TRACE();
    const std::u16string note(statement);
    return ZorRcNew(0x11b921027040900f, ZorErrInvalidCall, 0, note.c_str());
}

CZorPtr<IZorRc> CZorDbCsvDatabase::SelectTable(std::u16string_view table, CZorPtr<IZorDbResultSet>& out)
{
    out.Reset();
    std::u16string statement(kSelect);
    statement.append(table);
    CZorPtr<IZorDbStatement> select;
    // Going through Prepare gives this call the same name check and error as a prepared select.
    if (auto rc = Prepare(statement, nullptr, select)) {
        ZOR_TRACE();
        return rc;
    }
    return select->Execute(&out);
}

CZorPtr<IZorRc> CZorDbCsvDatabase::DeleteTable(std::u16string_view table)
{
    std::u16string statement(kDeleteTable);
    statement.append(table);
    CZorPtr<IZorDbStatement> remove;
    if (auto rc = Prepare(statement, nullptr, remove)) {
        ZOR_TRACE();
        return rc;
    }
    // A delete produces no result set, so Execute gets no place to put one.
    return remove->Execute(nullptr);
}

CZorPtr<IZorRc> CZorDbCsvDatabase::ReadTableBytes(std::u16string_view table, CZorPtr<IZorBuffer>& out)
{
    out.Reset();
    if (auto rc = ZorDbCsvCheckTableName(table, ZOR_SITE("Database.cpp:SelectTableName")))
        return rc;
    CZorPtr<IZorBufferV> bytes;
    if (auto rc = ZorDbCsvReadTableFile(ZorDbCsvTablePath(*session_, table), bytes))
        return rc;
    out = std::move(bytes);
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvDatabase::GetTableTime(std::u16string_view table, CZorPtr<IZorTimestamp>* out)
{
    // Cleared before the name check, so a rejected name also leaves out null.
    if (out)
        out->Reset();
    if (auto rc = ZorDbCsvCheckTableName(table, ZOR_SITE("Database.cpp:TableTimeName")))
        return rc;
    return ZorDbCsvReadTableTime(ZorDbCsvTablePath(*session_, table), out);
}

CZorPtr<IZorDbDatabase> ZorDbCsvOpenDatabase(const ZorDbCsvSessionParams& params, std::u16string_view folder)
{
    // The session is made once here and shared by the database and every statement or transaction
    // it creates.
    const auto session = ZorNew<CZorDbCsvSession>(params, folder);
    return CZorPtr<IZorDbDatabase>(ZorNew<CZorDbCsvDatabase>(session.Get()).Get());
}
