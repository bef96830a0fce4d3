// The reader behind Database.Csv: a series driver over a folder of CSV
// tables. Its folder, zone and header flag stay formulas until a fetch; the
// opened database is kept in the session's item cache, so equal formulas
// share one database per context. The table file is read at every fetch, and
// parsed only when no model of the process parsed the same bytes before.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Session/Session.h"
#include "network/TimeSeries/Driver.h"
#include "project/storage/Database/Database.h"

#include <cstdint>
#include <string>
#include <string_view>

// The time of day given to date cells without one: 16:00, the close.
inline constexpr int64_t kQmcxDbCsvDateOnlyOffset = 57'600'000'000;
// Model tables may hold zeros; the logarithm reads them as this.
inline constexpr double kQmcxDbCsvLogFloor = 1e-10;

class CQmcxDbCsvInstance final : public CZorAcFunction<IQmcxTimeSeriesDriver> {
public:
    static constexpr uint64_t kClassId = 0x58518e1400b0c2e4;

    // Any formula may be null: the folder of "CsvDatabasePath", "EST" and
    // no header row stand in for it at the fetch.
    CQmcxDbCsvInstance(IQmcxSession* session, IZorAcStringVariable* path, IZorAcStringVariable* timeZone,
                       IZorAcbValue* headers);

    uint64_t GetClassId() override { return kClassId; }

    // Path, TimeZone, Headers.
    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;

    // The statement of the map ("Statement" or unlabelled) selected as a
    // series. Only reading statements reach the database.
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                            CZorPtr<IZorLabTableFunction>& out) override;

    // The database of the current context, opened on the first fetch.
    [[nodiscard]] CZorPtr<IZorRc> GetDatabase(CZorPtr<IZorDbDatabase>& out);

protected:
    // Path, TimeZone, then Headers.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxDbCsvInstance() override = default;

    // What the formulas give the database in this context.
    struct Settings {
        CZorPtr<IZorString> folder;
        std::u16string zone;
        uint8_t headerRow = 0;
    };

    [[nodiscard]] CZorPtr<IZorRc> EvaluateSettings(Settings& out);
    [[nodiscard]] CZorPtr<IZorRc> OpenDatabase(CZorPtr<IZorDbDatabase>& out);
    // Everything besides the table's bytes that its series depends on.
    static std::u16string SeriesKey(const Settings& settings, uint32_t mode, std::u16string_view statement);

    const CZorPtr<IQmcxSession> session_;
    const CZorPtr<IZorAcStringVariable> path_;
    const CZorPtr<IZorAcStringVariable> timeZone_;
    const CZorPtr<IZorAcbValue> headers_;
    // Taken on the first fetch, when the model's variables are all declared
    // and the formulas' dependencies are final.
    CZorPtr<IQmcxItemCache> databaseCache_;
};

// True for the statements a model may run: "Select * from " and a table,
// the keyword in any ASCII letter case, as the database matches it.
bool QmcxIsReadingStatement(std::u16string_view statement) noexcept;
