/*
 * Implements the CSV series driver. EvaluateSettings turns the path, zone and header formulas into
 * a folder, a zone name and a header flag, each evaluated in a context of its own. GetDatabase
 * looks for an opened database in the session's item cache and opens and stores one on a miss.
 * GetSeries reads the statement argument and rejects anything but a reading select. It then reads
 * the table's bytes and passes them, with a key built from the settings, mode and statement, to
 * QmcxSharedSeries, giving it a parser that runs a prepared SelectFromBuffer statement. Hashing,
 * comparison, Operands and Rebuild all take the three formulas in the same order.
 */
#include "model/Db/DbCsvInstance.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/TimeZone.h"
#include "math/ac/Functions/EvaluationContext.h"
#include "model/Db/SharedSeriesTables.h"
#include "model/Resolution/FormulaArguments.h"
#include "network/TimeSeries/DbSelect.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {

constexpr double kInstanceCost = 100.0;
// Its length also marks where the table name starts in a statement that passed
// QmcxIsReadingStatement.
constexpr std::u16string_view kSelect = u"Select * from ";
constexpr std::u16string_view kSelectFromBuffer = u"SelectFromBuffer";
// Separates the parts of a shared series' key; no setting holds it.
constexpr char16_t kKeySeparator = u'\0';

// Folds only A to Z; every other unit, non-ASCII letters included, compares exactly.
char16_t LowerAscii(char16_t unit) noexcept
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// The formula's text in a context of its own; null text when it gives none.
CZorPtr<IZorRc> EvaluateText(IZorAcStringVariable* formula, CZorPtr<IZorString>& out)
{
    out.Reset();
    if (!formula)
        return nullptr;
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> text;
    formula->Evaluate(context, text);
    // A failing formula returns its error. Text that is empty counts as no text, so the caller's
    // default applies.
    if (context.Failed())
        return context.TakeError();
    if (text && text->GetLength() > 0)
        out = std::move(text);
    return nullptr;
}

} // namespace

// Parts are joined by kKeySeparator, and the header flag and the two halves of mode are appended
// as raw units. For example, headerRow 1 and mode 0x00020001 end the key with the units 1, 1, 2.
std::u16string CQmcxDbCsvInstance::SeriesKey(const Settings& settings, uint32_t mode, std::u16string_view statement)
{
    std::u16string key(XZorString::View(settings.folder));
    for (const std::u16string_view part : {std::u16string_view(settings.zone), statement}) {
        key.push_back(kKeySeparator);
        key.append(part);
    }
    key.push_back(kKeySeparator);
    // Raw units: the key is compared, never shown.
    key.push_back(static_cast<char16_t>(settings.headerRow));
    key.push_back(static_cast<char16_t>(mode & 0xFFFF));
    key.push_back(static_cast<char16_t>(mode >> 16));
    return key;
}

bool QmcxIsReadingStatement(std::u16string_view statement) noexcept
{
    // Only the fixed prefix is matched, space for space: 'select  * from t' with two spaces fails.
    // Nothing after 'from ' is checked here.
    if (statement.size() < kSelect.size())
        return false;
    for (size_t i = 0; i < kSelect.size(); ++i)
        if (LowerAscii(statement[i]) != LowerAscii(kSelect[i]))
            return false;
    return true;
}

CQmcxDbCsvInstance::CQmcxDbCsvInstance(IQmcxSession* session, IZorAcStringVariable* path,
                                       IZorAcStringVariable* timeZone, IZorAcbValue* headers)
    : session_(session), path_(path), timeZone_(timeZone), headers_(headers)
{
    // The structural hash adds the class id to the hashes of the same three formulas that
    // CompareSameClass compares, so equal instances hash alike.
    SetStructure(kClassId + ZorComparable::Hash(path_.Get()) + ZorComparable::Hash(timeZone_.Get()) +
                     ZorComparable::Hash(headers_.Get()),
                 kInstanceCost);
}

int64_t CQmcxDbCsvInstance::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxDbCsvInstance&>(other);
    if (const int64_t c = ZorComparable::Compare(path_.Get(), that.path_.Get()))
        return c;
    if (const int64_t c = ZorComparable::Compare(timeZone_.Get(), that.timeZone_.Get()))
        return c;
    return ZorComparable::Compare(headers_.Get(), that.headers_.Get());
}

void CQmcxDbCsvInstance::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, path_.Get());
    XZorArray::Append(b, timeZone_.Get());
    XZorArray::Append(b, headers_.Get());
    XZorArray::Freeze(b, out);
}

void CQmcxDbCsvInstance::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // A count other than three is traced. Missing operands become null, which the constructor
    // takes as defaults at the fetch, and extra operands are ignored.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 3)
        ZOR_TRACE();
    const auto element = [&]<class I>(uint64_t i, I*) {
        return i < count ? ZorArrayGetAs<I>(operands, i) : CZorPtr<I>();
    };
    out = ZorNew<CQmcxDbCsvInstance>(session_.Get(),
                                     element(0, static_cast<IZorAcStringVariable*>(nullptr)).Get(),
                                     element(1, static_cast<IZorAcStringVariable*>(nullptr)).Get(),
                                     element(2, static_cast<IZorAcbValue*>(nullptr)).Get());
}

CZorPtr<IZorRc> CQmcxDbCsvInstance::EvaluateSettings(Settings& out)
{
    out = Settings{};
    if (auto rc = EvaluateText(path_.Get(), out.folder))
        return rc;
    // No folder text falls back to the program's CSV database path setting.
    if (!out.folder)
        QmxxGetCsvDatabasePath(out.folder, false);
    CZorPtr<IZorString> zone;
    if (auto rc = EvaluateText(timeZone_.Get(), zone))
        return rc;
    // The zone is copied into the settings' own string, so it outlives the local zone pointer.
    out.zone = zone ? XZorString::View(zone) : std::u16string_view(u"EST");
    if (headers_) {
        ZorAcEvaluationContext context;
        // Without a headers formula, headerRow stays 0.
        const bool headerRow = headers_->Evaluate(context);
        if (context.Failed())
            return context.TakeError();
        out.headerRow = headerRow ? 1 : 0;
    }
    return nullptr;
}

CZorPtr<IZorRc> CQmcxDbCsvInstance::OpenDatabase(CZorPtr<IZorDbDatabase>& out)
{
    Settings settings;
    if (auto rc = EvaluateSettings(settings))
        return rc;
    ZorDbCsvSessionParams params;
    // An unknown name gives no zone: cells without an offset read as UTC.
    params.timeZone = XZorTimeZone::FromName(settings.zone.c_str());
    params.separator = u',';
    params.dateOrder = ZorDbCsvDateOrderYmd;
    params.headerRow = settings.headerRow;
    out = ZorDbCsvOpenDatabase(params, XZorString::View(settings.folder));
    return nullptr;
}

CZorPtr<IZorRc> CQmcxDbCsvInstance::GetDatabase(CZorPtr<IZorDbDatabase>& out)
{
    out.Reset();
    // The item cache is taken once. Its flags join the dependency flags of every non-null formula,
    // and its key object is built from the class id and the three formulas, so equal instances
    // share one cache.
    if (!databaseCache_) {
        QmcxDependencyFlags flags = 0;
        for (IZorBase* formula : std::initializer_list<IZorBase*>{path_.Get(), timeZone_.Get(), headers_.Get()})
            if (formula)
                flags |= session_->GetDependencyFlags(formula);
        const auto key = QmcxObjectCacheKey(kClassId, {path_.Get(), timeZone_.Get(), headers_.Get()});
        session_->GetItemCache(databaseCache_, key.Get(), flags);
    }
    ZorAcEvaluationContext context;
    CZorPtr<IZorBase> stored;
    // An error loaded for the current context is returned as it stands.
    databaseCache_->Get(stored, context);
    if (context.Failed())
        return context.TakeError();
    // A stored object that is not a database counts as a miss, and the database is opened again.
    if (auto database = CZorPtr<IZorDbDatabase>::Query(stored)) {
        out = std::move(database);
        return nullptr;
    }
    CZorPtr<IZorDbDatabase> opened;
    if (auto rc = OpenDatabase(opened))
        return rc;
    // Only a successful open is stored, so after a failed open the next fetch tries again.
    databaseCache_->StoreValue(opened.Get());
    out = std::move(opened);
    return nullptr;
}

CZorPtr<IZorRc> CQmcxDbCsvInstance::GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                              CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorDbDatabase> database;
    if (auto rc = GetDatabase(database))
        return rc;
    CZorPtr<IZorString> statement;
    // Unlabelled and 'Statement' arguments are both read. EvaluateText resets statement each time,
    // so the last one given decides, even if its text is empty.
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (label && !ZorAcLabelIs(label, u"Statement"))
                return QmcxUnknownLabel(label, ZOR_SITE("DbCsvInstance.cpp:FetchLabel"));
            CZorPtr<IZorAcStringVariable> formula;
            if (auto failure = QmcxReadFormulaArgument(label, value, formula, ZOR_SITE("DbCsvInstance.cpp:FetchType"),
                                                       ZOR_SITE("DbCsvInstance.cpp:FetchNone")))
                return failure;
            return EvaluateText(formula.Get(), statement);
        }))
        return rc;
    // The database also deletes tables and reads byte buffers; a model only
    // ever reads.
    if (!statement || !QmcxIsReadingStatement(XZorString::View(statement)))
        return ZorAccRcNew(ZOR_SITE("DbCsvInstance.cpp:Statement"), ZorAccErrorCode::kInvalidArgumentValue,
                           u"Statement");
    QmxxSeriesSelectParams params;
    params.mode = mode;
    params.dateOnlyOffset = kQmcxDbCsvDateOnlyOffset;
    params.logFloor = kQmcxDbCsvLogFloor;
    // A table that cannot be read here fails the same way in the select,
    // which then gives the failure.
    CZorPtr<IZorBuffer> bytes;
    Settings settings;
    // substr strips the 'Select * from ' prefix, leaving the table name. If reading the bytes or
    // evaluating the settings returns an error, the plain select runs on the database instead and
    // reports any failure itself.
    if (database->ReadTableBytes(XZorString::View(statement).substr(kSelect.size()), bytes) ||
        EvaluateSettings(settings))
        return XQmxxTimeSeriesDbSelect::SelectSeries(params, database.Get(), statement->GetText(), out);
    // Given to QmcxSharedSeries as the parser. It reads the bytes fetched above through a prepared
    // SelectFromBuffer statement.
    const auto parse = [&](CZorPtr<IZorLabTableFunction>& parsed) -> CZorPtr<IZorRc> {
        CZorPtr<IZorDbStatement> prepared;
        if (auto rc = database->Prepare(kSelectFromBuffer, XZorArray::Of({bytes.Get()}).Get(), prepared))
            return rc;
        return XQmxxTimeSeriesDbSelect::SelectPrepared(params, prepared.Get(), statement->GetText(), parsed);
    };
    // The key covers the settings, mode and statement, and the bytes are passed beside it. The
    // settings are those evaluated just above for this fetch.
    return QmcxSharedSeries(SeriesKey(settings, mode, XZorString::View(statement)), *bytes, parse, out);
}
