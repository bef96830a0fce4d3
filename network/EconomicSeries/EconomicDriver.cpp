/*
 * Serves economic series through the shared series frame. GetSeries turns the arguments into a
 * table name and a cache key, then hands the frame a reader of the stored table and a downloader
 * for it.
 */
#include "network/EconomicSeries/EconomicDriver.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "network/EconomicSeries/EconomicDownload.h"
#include "network/TimeSeries/CsvStorage.h"

namespace {

// One holder for the whole process, initialized before any driver is built.
constinit XZorDataCacheHolder gCache{ZorProcessReference::EconomicSeriesCacheHolder};

} // namespace

CQmfeTimeSeriesDriver::CQmfeTimeSeriesDriver() : frame_(QmfeMutexName, gCache)
{
    SetStructure(kClassId, 1000.0);
}

CZorPtr<IZorRc> CQmfeTimeSeriesDriver::GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                                 CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorString> symbol;
    bool archival = false;
    if (CZorPtr<IZorRc> rc = QmxxReadDriverArguments(arguments, symbol, &archival))
        return rc;
    std::u16string table(XZorString::View(symbol));
    if (archival)
        table += u"_Archival";
    // Example: symbol GDP, archival, mode 1 gives table GDP_Archival and key GDP_Archival#CK##LN#,
    // so archival and mode 1 requests get entries of their own.
    std::u16string key = table + u"#CK#";
    if (mode == 1)
        key += u"#LN#";

    // Both lambdas capture locals by reference and are valid only while Serve runs.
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
