/*
 * Recognizes "insert <table>" statements and executes them by formatting one row and handing its
 * bytes to the transaction. Prepare compares the keyword without regard to ASCII case, needs a
 * blank after it, and passes the rest of the text to the table-name check. Execute turns the bound
 * parameters into bytes using the session's separator and appends them through the transaction.
 */
#include "project/storage/Statements/Insert.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "project/storage/Session/TableName.h"
#include "project/storage/Statements/RowFormat.h"

namespace {

constexpr std::u16string_view kKeyword = u"insert";

bool IsBlank(char16_t unit) noexcept
{
    return unit == u' ' || unit == u'\t';
}

char16_t LowerAscii(char16_t unit) noexcept
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// The table name after the keyword and its blanks; false for any other text.
bool SplitInsert(std::u16string_view statement, std::u16string_view& table) noexcept
{
    // The keyword must be followed by a blank, so "insert" alone or "inserted x" is rejected
    // before any letters are compared.
    if (statement.size() <= kKeyword.size() || !IsBlank(statement[kKeyword.size()]))
        return false;
    for (size_t i = 0; i < kKeyword.size(); ++i) {
        if (LowerAscii(statement[i]) != kKeyword[i])
            return false;
    }
    size_t start = kKeyword.size();
    while (start < statement.size() && IsBlank(statement[start]))
        ++start;
    // Everything after the blanks is the table, trailing blanks included; "insert " with nothing
    // after it gives an empty name for the name check.
    table = statement.substr(start);
    return true;
}

} // namespace

CZorPtr<IZorRc> CZorDbCsvStatementInsert::Prepare(IZorDbCsvSession* session, IZorDbCsvTransaction* transaction,
                                                  std::u16string_view statement, IZorArray* parameters,
                                                  CZorPtr<IZorDbStatement>& out)
{
    out.Reset();
    std::u16string_view table;
    if (!SplitInsert(statement, table)) {
        ZOR_TRACE();
        const std::u16string note(statement);
        // The rejected text goes into the error as its note.
        return ZorRcNew(0xe39b3cefd54215a8, ZorDbCsvErrNotInsert, 0, note.c_str());
    }
    if (auto rc = ZorDbCsvCheckTableName(table, ZOR_SITE("Insert.cpp:TableName")))
        return rc;
    CZorPtr<IZorString> name = XZorString::Of(table);
    const auto insert = ZorNew<CZorDbCsvStatementInsert>(session, transaction, name.Get(), parameters);
    out.Assign(insert.Get());
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvStatementInsert::Execute(CZorPtr<IZorDbResultSet>* out)
{
    if (out)
        out->Reset();
    ZorDbCsvRowBytes row;
    ZorDbCsvFormatRow(parameters_.Get(), session_->GetSeparator(), row);
    return transaction_->AppendRowBytes(table_.Get(), row.Data(), row.Size());
}
