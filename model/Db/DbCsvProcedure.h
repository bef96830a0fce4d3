// Database.Csv( [Path: folder] [, Headers: bool] [, TimeZone: zone name] ):
// a database object over a folder of CSV tables, whose members Execute and
// TimeSeries turn a statement into a series.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "model/Db/DbCsvInstance.h"
#include "model/Resolution/SessionObject.h"
#include "model/Resolution/StructuredObject.h"

class CQmcxProcedureDbCsv final : public CQmcxSessionObject<0x955eefc31e786174, IZorAcProcedurePointer> {
public:
    explicit CQmcxProcedureDbCsv(IQmcxSession* session) : CQmcxSessionObject(session) {}

    // Defaults, made at the call: the "CsvDatabasePath" folder as it is set
    // now, a header row, "EST".
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureDbCsv() override = default;
};

// The database object: every member name gives a procedure, which tests the
// name when it is called.
class CQmcxDbInstanceClass final : public CQmcxStructuredObject<0x8cb723ad58f72f6a, IZorAcClass> {
public:
    CQmcxDbInstanceClass(IQmcxSession* session, IQmcxTimeSeriesDriver* instance)
        : session_(session), instance_(instance)
    {
    }

    uint64_t Hash() override;
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.DbInstanceClass".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // The instance.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxDbInstanceClass() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IQmcxTimeSeriesDriver> instance_;
};

// Execute( Statement: text [, Parameters: set] ) and its other name
// TimeSeries: a series of the database and the call's arguments, read only
// when a function of it is evaluated.
class CQmcxDbInstanceProcedure final : public CQmcxStructuredObject<0x5c027d29562dc3ee, IZorAcProcedurePointer> {
public:
    CQmcxDbInstanceProcedure(IQmcxSession* session, IZorString* name, IQmcxTimeSeriesDriver* instance)
        : session_(session), name_(name), instance_(instance)
    {
    }

    uint64_t Hash() override;
    // A name other than Execute and TimeSeries fails here with 0x3002.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

protected:
    // The instance, then the name.
    int64_t CompareFields(CQmcxStructuredObject& that) override;

private:
    ~CQmcxDbInstanceProcedure() override = default;

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IZorString> name_;
    const CZorPtr<IQmcxTimeSeriesDriver> instance_;
};
