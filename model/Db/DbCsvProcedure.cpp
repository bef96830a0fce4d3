/*
 * Builds the CSV database objects that a model calls into. CQmcxProcedureDbCsv::Call reads the
 * Path, TimeZone and Headers formulas, fills in defaults, and wraps a CQmcxDbCsvInstance in a
 * CQmcxDbInstanceClass. A member lookup on that class returns a CQmcxDbInstanceProcedure that
 * carries the member's name. Calling that procedure checks the name and the arguments, then
 * returns a CQmcxTimeSeriesClass over the instance and the full argument map. Both wrappers hash
 * and compare through the instance, and the procedure also through its name.
 */
#include "model/Db/DbCsvProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "model/Resolution/FormulaArguments.h"
#include "model/TimeSeries/TimeSeriesClass.h"
#include "project/storage/Settings/ProgramSettings.h"

namespace {

CZorPtr<IZorAcStringVariable> StringConstant(const char16_t* text)
{
    // The constant is reached through IZorAcStringVariable, the type the instance takes for path
    // and zone.
    return CZorPtr<IZorAcStringVariable>::Query(MakeStringConstant(text));
}

} // namespace

CZorPtr<IZorRc> CQmcxProcedureDbCsv::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcStringVariable> path;
    CZorPtr<IZorAcStringVariable> timeZone;
    CZorPtr<IZorAcbValue> headers;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (ZorAcLabelIs(label, u"Path"))
                return QmcxReadFormulaArgument(label, value, path, ZOR_SITE("DbCsvProcedure.cpp:PathType"),
                                               ZOR_SITE("DbCsvProcedure.cpp:PathNone"));
            if (ZorAcLabelIs(label, u"TimeZone"))
                return QmcxReadFormulaArgument(label, value, timeZone, ZOR_SITE("DbCsvProcedure.cpp:ZoneType"),
                                               ZOR_SITE("DbCsvProcedure.cpp:ZoneNone"));
            // A Headers value that is not a formula object is skipped, so headers stays null and
            // gets the default below.
            if (ZorAcLabelIs(label, u"Headers")) {
                // No formula object leaves the default.
                if (!CZorPtr<IZorAcFunction>::Query(value))
                    return nullptr;
                return QmcxReadFormulaArgument(label, value, headers, ZOR_SITE("DbCsvProcedure.cpp:HeadersType"),
                                               ZOR_SITE("DbCsvProcedure.cpp:HeadersNone"));
            }
            return QmcxUnknownLabel(label, ZOR_SITE("DbCsvProcedure.cpp:Label"));
        }))
        return rc;
    // Defaults become constants here, so this path never gives the instance a null formula. For
    // example, with no CSV path setting, folder is null and path becomes the empty text.
    // EvaluateText reads that as no text, so the instance reads the setting again at the fetch.
    if (!path) {
        CZorPtr<IZorString> folder;
        QmxxGetCsvDatabasePath(folder, false);
        path = StringConstant(folder ? folder->GetText() : u"");
    }
    if (!timeZone)
        timeZone = StringConstant(u"EST");
    // The default here is a header row. An instance built with a null headers formula uses none
    // instead.
    if (!headers)
        headers = MakeBoolConstant(true);
    const auto instance = ZorNew<CQmcxDbCsvInstance>(session_.Get(), path.Get(), timeZone.Get(), headers.Get());
    const auto database = ZorNew<CQmcxDbInstanceClass>(
        session_.Get(), static_cast<IQmcxTimeSeriesDriver*>(instance.Get()));
    out.Assign(static_cast<IZorAcClass*>(database.Get()));
    return nullptr;
}

uint64_t CQmcxDbInstanceClass::Hash()
{
    // Hash and CompareFields both depend on instance_ alone, so equal instances give equal
    // classes.
    return kClassId + ZorComparable::Hash(instance_.Get());
}

int64_t CQmcxDbInstanceClass::CompareFields(CQmcxStructuredObject& that)
{
    return ZorComparable::Compare(instance_.Get(), static_cast<CQmcxDbInstanceClass&>(that).instance_.Get());
}

// Any name yields a procedure and 0. The name is checked only when that procedure is called.
uint32_t CQmcxDbInstanceClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    const auto procedure = ZorNew<CQmcxDbInstanceProcedure>(session_.Get(), name, instance_.Get());
    out.Assign(static_cast<IZorAcProcedurePointer*>(procedure.Get()));
    return 0;
}

void CQmcxDbInstanceClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.DbInstanceClass");
}

uint64_t CQmcxDbInstanceProcedure::Hash()
{
    return kClassId + ZorComparable::Hash(instance_.Get()) + ZorComparable::Hash(name_.Get());
}

int64_t CQmcxDbInstanceProcedure::CompareFields(CQmcxStructuredObject& that)
{
    auto& other = static_cast<CQmcxDbInstanceProcedure&>(that);
    if (const int64_t c = ZorComparable::Compare(instance_.Get(), other.instance_.Get()))
        return c;
    return ZorComparable::Compare(name_.Get(), other.name_.Get());
}

CZorPtr<IZorRc> CQmcxDbInstanceProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // Both member names lead to the same series class.
    if (!ZorAcLabelIs(name_.Get(), u"Execute") && !ZorAcLabelIs(name_.Get(), u"TimeSeries"))
        return ZorAccRcNew(ZOR_SITE("DbCsvProcedure.cpp:Member"), ZorAccErrorCode::kUnknownMember,
                           ZorAcLabelText(name_.Get()));
    bool statement = false;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // The statement and parameter formulas are only checked for type here and then
            // dropped. The series class receives the whole argument map.
            if (!label || ZorAcLabelIs(label, u"Statement")) {
                CZorPtr<IZorAcStringVariable> text;
                statement = true;
                return QmcxReadFormulaArgument(label, value, text, ZOR_SITE("DbCsvProcedure.cpp:StatementType"),
                                               ZOR_SITE("DbCsvProcedure.cpp:StatementNone"));
            }
            if (ZorAcLabelIs(label, u"Parameters")) {
                CZorPtr<IZorAcSet> set;
                return QmcxReadFormulaArgument(label, value, set, ZOR_SITE("DbCsvProcedure.cpp:ParametersType"),
                                               ZOR_SITE("DbCsvProcedure.cpp:ParametersNone"));
            }
            return QmcxUnknownLabel(label, ZOR_SITE("DbCsvProcedure.cpp:ExecuteLabel"));
        }))
        return rc;
    // Checked after the loop, because the statement may appear at any position, with or without
    // its label.
    if (!statement)
        return ZorAccRcNew(ZOR_SITE("DbCsvProcedure.cpp:NoStatement"), ZorAccErrorCode::kMissingArgument,
                           u"Statement");
    // The arguments passed here are the original map, not the formulas read above.
    const auto series = ZorNew<CQmcxTimeSeriesClass>(session_.Get(), instance_.Get(), arguments);
    out.Assign(static_cast<IZorAcClass*>(series.Get()));
    return nullptr;
}
