/*
 * Saves and loads the project settings as a single property bag. StoredFields lists the bag's four
 * entries once, and both Write and Read walk that same list, so a field added there is written and
 * read alike. Read makes a fresh settings object and fills it from the stream into out.
 */
#include "desktop/MainTree/ProjectSettings/ProjectSettings.h"

#include "core/common/Serialization/BagFields.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"

#include <tuple>

// Checked at compile time, so the loader's class id and kLoaderId cannot drift apart unnoticed.
static_assert(CZorClassLoader<CQmdeProjectSettings>::kClassId == CQmdeProjectSettings::kLoaderId);

// A failed read of the bag is passed on as the stream gave it; entries of
// another kind read as unset.
auto CQmdeProjectSettings::StoredFields() noexcept
{
    return std::tuple{
        ZorBagField{ZorWriteSite{kWriteSite}, ZorPassedOn{}, ZorKindSite{kNoBagSite},
                    std::tuple{ZorBagLenientObject{openItems_, kOpenItemsKey},
                               ZorBagLenientObject{layout_, kLayoutKey},
                               ZorBagLenientObject{selectedKey_, kSelectedKeyKey},
                               ZorBagSetFlag{backgroundExecution_, kBackgroundKey}}},
    };
}

CZorPtr<IZorRc> CQmdeProjectSettings::Write(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeProjectSettings::Read(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto settings = ZorNew<CQmdeProjectSettings>();
    return ZorLoadFields(in, registry, settings->StoredFields(), settings, out);
}
