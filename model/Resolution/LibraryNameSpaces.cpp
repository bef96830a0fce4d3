/*
 * Publishes the library's name spaces to the formula resolver. Each class below gives the base its
 * class text and a table pairing member names with the function that builds that member. Make
 * passes the session to the procedure's constructor, and MakeFree ignores it.
 * QmcxDefineLibraryNameSpaces creates one object per space over the session and defines it in the
 * map under its published name.
 */
#include "model/Resolution/LibraryNameSpaces.h"

#include "core/common/Object/Tracer.h"
#include "model/Db/DbCsvProcedure.h"
#include "model/Graph/GraphLineProcedures.h"
#include "model/Optimization/DiscreteVariableProcedure.h"
#include "model/Optimization/RealVariableProcedure.h"
#include "model/OrthoNormals/BasisProcedures.h"
#include "model/Stock/StockProcedure.h"
#include "model/UsMarket/UsMarketProcedures.h"

namespace {

template <class Procedure>
CZorPtr<IZorAcOperator> Make(IQmcxSession* session)
{
    return CZorPtr<IZorAcOperator>(ZorNew<Procedure>(session));
}

// A procedure that needs nothing of the session.
template <class Procedure>
CZorPtr<IZorAcOperator> MakeFree(IQmcxSession*)
{
    return CZorPtr<IZorAcOperator>(ZorNew<Procedure>());
}

// The tables are constexpr arrays with static storage, so the span each class keeps stays valid
// for the whole program.
constexpr QmcxNameSpaceMember kOptimizationMembers[] = {
    {u"Variable", &Make<CQmcxProcedureRealVariable>},
    {u"GenericVariable", &Make<CQmcxProcedureDiscreteVariable>},
};

constexpr QmcxNameSpaceMember kGraphMembers[] = {
    {u"LineTo", &Make<CQmcxProcedureGraphLineToValue>},
    {u"LineToActualPriceChangeRate", &Make<CQmcxProcedureGraphLineToActual>},
};

constexpr QmcxNameSpaceMember kOrthoNormalsMembers[] = {
    {u"PolynomialBasis", &MakeFree<CQmcxProcedureOnBasisLin>},
    {u"PeriodicBasis", &MakeFree<CQmcxProcedureOnPeriodicBasis>},
};

constexpr QmcxNameSpaceMember kDatabaseMembers[] = {
    {u"Csv", &Make<CQmcxProcedureDbCsv>},
};

constexpr QmcxNameSpaceMember kStocksMembers[] = {
    {u"Stock", &Make<CQmcxProcedureStock>},
};

// Two names share one maker, so FederalReserveEconomicData and EconomicData build objects of the
// same class.
constexpr QmcxNameSpaceMember kUsMarketMembers[] = {
    {u"FederalReserveEconomicData", &Make<CQmcxProcedureUsmFred>},
    {u"EconomicData", &Make<CQmcxProcedureUsmFred>},
    {u"Yahoo", &Make<CQmcxYahooClass>},
};

template <class Space>
void Define(IZorAcResolutionMap* map, IQmcxSession* session, const char16_t* name)
{
    CZorPtr<IZorString> key = XZorString::Of(name);
    const auto space = ZorNew<Space>(session);
    // Every library name is defined once; a refusal would hide the library.
    if (!map->Define(key.Get(), static_cast<IZorAcClass*>(space.Get())))
        ZOR_TRACE();
}

} // namespace

// The class text each constructor passes is what GetClassText reports for that space.
CQmcxOptimizationClass::CQmcxOptimizationClass(IQmcxSession* session)
    : CQmcxNameSpaceClass(session, u"Class.Optimization", kOptimizationMembers)
{
}

CQmcxOrthoNormalsClass::CQmcxOrthoNormalsClass(IQmcxSession* session)
    : CQmcxNameSpaceClass(session, u"Class.Orthonormals", kOrthoNormalsMembers)
{
}

CQmcxDatabaseSpaceClass::CQmcxDatabaseSpaceClass(IQmcxSession* session)
    : CQmcxNameSpaceClass(session, u"Class.Database", kDatabaseMembers)
{
}

CQmcxGraphSpaceClass::CQmcxGraphSpaceClass(IQmcxSession* session)
    : CQmcxNameSpaceClass(session, u"Class.Graph", kGraphMembers)
{
}

CQmcxUsMarketSpaceClass::CQmcxUsMarketSpaceClass(IQmcxSession* session)
    : CQmcxNameSpaceClass(session, u"Class.UsMarket", kUsMarketMembers)
{
}

CQmcxStocksSpaceClass::CQmcxStocksSpaceClass(IQmcxSession* session)
    : CQmcxNameSpaceClass(session, u"Class.Stocks", kStocksMembers)
{
}

void QmcxDefineLibraryNameSpaces(IZorAcResolutionMap* map, IQmcxSession* session)
{
    Define<CQmcxOptimizationClass>(map, session, u"Optimization");
    Define<CQmcxOrthoNormalsClass>(map, session, u"Orthonormals");
    Define<CQmcxDatabaseSpaceClass>(map, session, u"Database");
    Define<CQmcxGraphSpaceClass>(map, session, u"Graph");
    Define<CQmcxUsMarketSpaceClass>(map, session, u"UsMarket");
    Define<CQmcxStocksSpaceClass>(map, session, u"Stocks");
}
