#include "network/EconomicSeries/EconomicDriver.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/AcValues.h"
#include "network/EconomicSeries/EconomicDownload.h"
#include "network/TimeSeries/CsvStorage.h"

namespace {

constinit XZorDataCacheHolder gCache{ZorProcessReference::EconomicSeriesCacheHolder};

} // namespace

CQmfeTimeSeriesDriver::CQmfeTimeSeriesDriver() : frame_(QmfeMutexName, gCache)
{
    SetStructure(kClassId, 1000.0);
}

CZorPtr<IZorRc> CQmfeTimeSeriesDriver::ReadArguments(IZorObjectMap* arguments, CZorPtr<IZorString>& symbol,
                                                     bool& archival)
{
    archival = false;
    CZorPtr<IZorRc> rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
        if (value && !CZorPtr<IZorAcOperator>::Query(value))
            ZOR_TRACE();
        if (!label || label->GetLength() == 0 || ZorAcLabelIs(label, u"Symbol"))
            return QmxxReadSymbolArgument(label, value, symbol);
        if (ZorAcLabelIs(label, u"Archival")) {
            const auto formula = CZorPtr<IZorAcbValue>::Query(value);
            if (!formula)
                return ZorAccRcNew(0x2c137dc68b1be3d5, 0x3005, u"Archival");
            ZorAcEvaluationContext context;
            archival = formula->Evaluate(context);
            return context.TakeError();
        }
        return ZorAccRcNew(0x4324d20ac065191c, 0x3006, label->GetText());
    });
    if (rc)
        return rc;
    if (!symbol)
        return ZorAccRcNew(0x811f67b065c01f4a, 0x300A, u"Symbol");
    return nullptr;
}

CZorPtr<IZorRc> CQmfeTimeSeriesDriver::GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                                 CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorString> symbol;
    bool archival = false;
    if (CZorPtr<IZorRc> rc = ReadArguments(arguments, symbol, archival))
        return rc;
    std::u16string table(XZorString::View(symbol));
    if (archival)
        table += u"_Archival";
    std::u16string key = table + u"#CK#";
    if (mode == 1)
        key += u"#LN#";

    const auto read = [&](CZorPtr<IZorLabTableFunction>& series, CZorPtr<IZorTimestamp>& time) {
        XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache, QmfeSubFolder);
        return store.ReadSeries(mode, table, &series, &time);
    };
    const auto download = [&] { return QmfeDownloadWithRetries(symbol.Get(), archival, table); };
    return frame_.Serve(key, read, download, out);
}

CZorPtr<IQmcxTimeSeriesDriver> QmfeCreateTimeSeriesDriver()
{
    const auto driver = ZorNew<CQmfeTimeSeriesDriver>();
    return CZorPtr<IQmcxTimeSeriesDriver>::Query(driver->AsBase());
}
