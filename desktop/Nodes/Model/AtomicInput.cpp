/*
 * Builds the runtime's input for one model run from objects handed in by the model node. The
 * constructor keeps each object under its own interface. Serialize writes the fields in the order
 * the getters list them, with the mode last before the closing bag.
 */
#include "desktop/Nodes/Model/AtomicInput.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <tuple>

CQmdeAtomicInput::CQmdeAtomicInput(IZorBase* modelKey, IZorBase* config, IZorBase* sources,
                                   IZorBase* previousResults, IZorBase* sourceIdentity, uint8_t mode)
    : mode_(mode)
{
    modelKey_.QueryFrom(modelKey);
    config_.QueryFrom(config);
    sources_.QueryFrom(sources);
    previousResults_.QueryFrom(previousResults);
    sourceIdentity_.QueryFrom(sourceIdentity);
}

CZorPtr<IZorRc> CQmdeAtomicInput::Serialize(IZorDataStreamO& out)
{
    // The mode is written as a bool, so a mode of 2 is stored as true while GetRunFlag still
    // answers 2.
    const bool mode = mode_ != 0;
    const auto fields = std::tuple{
        ZorObjectField{modelKey_, ZorWriteSite{0x312d4a570b9014}},
        ZorObjectField{config_, ZorWriteSite{0x383e54602603d9cb}},
        ZorObjectField{sources_, ZorWriteSite{0x96cb92782ea510e5}},
        ZorObjectField{previousResults_, ZorWriteSite{0x31f3982b50291a2d}},
        ZorObjectField{sourceIdentity_, ZorWriteSite{0xab6219fd227efeeb}},
        ZorValueField{mode, ZorWriteSite{0xbd6b59348ab1808e}},
        QmrtRecordEndField{ZorWriteSite{0xdf6aba920e4d9a37}},
    };
    return ZorWriteFields(out, fields);
}
