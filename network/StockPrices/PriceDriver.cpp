/*
 * Serves a symbol's price or volume series, chosen by kind, through a frame built on a named mutex
 * and one cache holder that all drivers share. Each request builds a cache key and hands the frame
 * two things: a reader of the stored CSV table, and the download with retries, which writes both
 * tables.
 */
#include "network/StockPrices/PriceDriver.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "network/StockPrices/PriceDownload.h"
#include "network/TimeSeries/CsvStorage.h"

namespace {

constinit XZorDataCacheHolder gCache{ZorProcessReference::StockPriceCacheHolder};

} // namespace

CQmyhTimeSeriesDriver::CQmyhTimeSeriesDriver(int32_t kind) : frame_(QmyhMutexName, gCache), kind_(kind)
{
    // Adding the kind to kClassId gives each kind its own structure id.
    SetStructure(kClassId + static_cast<uint64_t>(static_cast<int64_t>(kind)), 1000.0);
}

int64_t CQmyhTimeSeriesDriver::CompareSameClass(CZorObject& other)
{
    const int32_t otherKind = static_cast<CQmyhTimeSeriesDriver&>(other).kind_;
    return kind_ < otherKind ? -1 : (kind_ > otherKind ? 1 : 0);
}

CZorPtr<IZorRc> CQmyhTimeSeriesDriver::GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                                 CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorString> symbol;
    if (CZorPtr<IZorRc> rc = QmxxReadDriverArguments(arguments, symbol, nullptr))
        return rc;
    const std::u16string table(XZorString::View(symbol));
    // E.g. symbol ABC in mode 1 for prices gives ABC#CK##LN#Price; any other mode leaves out #LN#.
    std::u16string key = table + u"#CK#";
    if (mode == 1)
        key += u"#LN#";
    key += kind_ == QmyhKindPrice ? u"Price" : u"Volume";

    // The reader opens the kind's subfolder, the one that the download writes that kind into.
    const auto read = [&](CZorPtr<IZorLabTableFunction>& series, CZorPtr<IZorTimestamp>& time) {
        XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache,
                                        kind_ == QmyhKindPrice ? QmyhPriceSubFolder : QmyhVolumeSubFolder);
        return store.ReadSeries(mode, table, &series, &time);
    };
    const auto download = [&] { return QmyhDownloadWithRetries(symbol.Get()); };
    return frame_.Serve(key, read, download, out);
}

CZorPtr<IQmcxTimeSeriesDriver> QmyhCreateTimeSeriesDriver(int32_t kind)
{
    const auto driver = ZorNew<CQmyhTimeSeriesDriver>(kind);
    auto out = CZorPtr<IQmcxTimeSeriesDriver>::Query(driver->AsBase());
    if (!out)
        ZOR_TRACE();
    return out;
}
