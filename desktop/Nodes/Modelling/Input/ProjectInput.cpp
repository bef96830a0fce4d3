/*
 * Gives the run input its typed fields by querying each loosely typed argument for its interface,
 * and writes the six fields plus an end marker as one record in a fixed order.
 */
#include "desktop/Nodes/Modelling/Input/ProjectInput.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <tuple>

namespace {

// Queries the object for interface I; the result stays empty when the object does not support it,
// which is how a wrong-kind argument becomes a null field.
template <class I>
CZorPtr<I> As(IZorBase* object) noexcept
{
    CZorPtr<I> out;
    out.QueryFrom(object);
    return out;
}

} // namespace

CQmdeProjectInput::CQmdeProjectInput(IZorBase* name, IZorBase* config, IZorBase* modelInputs, IZorBase* identity,
                                     IZorBase* previousResults, uint8_t mode) noexcept
    : config_(As<IQmrtProjectConfig>(config)), modelInputs_(As<IZorArray>(modelInputs)),
      identity_(As<IZorBlockInteger>(identity)), name_(As<IZorString>(name)),
      previousResults_(As<IQmrtProjectResults>(previousResults)), mode_(mode)
{
}

CZorPtr<IZorRc> CQmdeProjectInput::Serialize(IZorDataStreamO& out)
{
    // Any non-zero mode is written as true, so modes 1 and 7 give the same stored record.
    const bool mode = mode_ != 0;
    // The tuple order is the order written to the stream, so reordering these entries changes the
    // stored form.
    const auto fields = std::tuple{
        ZorObjectField{config_, ZorWriteSite{0xf774ce28765bc328}},
        ZorObjectField{modelInputs_, ZorWriteSite{0x777d3d2e99a9cdba}},
        ZorObjectField{identity_, ZorWriteSite{0xeb5b63d583d8c97d}},
        ZorObjectField{name_, ZorWriteSite{0x601a1589b601f267}},
        ZorObjectField{previousResults_, ZorWriteSite{0xdc18f050efe7f04e}},
        ZorValueField{mode, ZorWriteSite{0x8d4b1fa0f4a6fc0c}},
        QmrtRecordEndField{ZorWriteSite{0x0c29f0286d90a2ec}},
    };
    return ZorWriteFields(out, fields);
}
