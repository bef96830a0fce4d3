/*
 * Holds the four parts of a trading input, each queried for its interface at construction, and
 * writes them out as a record of object fields. HasProjectResults asks the project input for its
 * previous results and answers true only when those exist and report complete.
 */
#include "desktop/Nodes/Trading/Input/TradingInput.h"

#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RecordFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <tuple>

CQmdeTradingInput::CQmdeTradingInput(IZorBase* tradingConfig, IZorBase* projectInput, IZorBase* sources,
                                     IZorBase* portItems) noexcept
    : tradingConfig_(CZorPtr<IQmrtTradingConfig>::Query(tradingConfig)),
      projectInput_(CZorPtr<IQmrtProjectInput>::Query(projectInput)),
      sources_(CZorPtr<IZorAcStdSourceFactory>::Query(sources)), portItems_(CZorPtr<IZorArray>::Query(portItems))
{
}

bool CQmdeTradingInput::HasProjectResults()
{
    if (!projectInput_)
        return false;
    CZorPtr<IQmrtProjectResults> results;
    projectInput_->GetPreviousResults(results);
    return results && results->IsComplete();
}

CZorPtr<IZorRc> CQmdeTradingInput::Serialize(IZorDataStreamO& out)
{
    // The fields go out in tuple order, each tagged with its own write site, and the record end
    // field closes the record. Reordering them changes the layout of the stream.
    const auto fields = std::tuple{
        ZorObjectField{tradingConfig_, ZorWriteSite{0x0e9ea0130aebba2d}},
        ZorObjectField{sources_, ZorWriteSite{0xdb9fc704c7934267}},
        ZorObjectField{projectInput_, ZorWriteSite{0x6bab41cdeca1c023}},
        ZorObjectField{portItems_, ZorWriteSite{0xb37884a1ea28d0c1}},
        QmrtRecordEndField{ZorWriteSite{0x96f095d9d5e9420e}},
    };
    return ZorWriteFields(out, fields);
}
