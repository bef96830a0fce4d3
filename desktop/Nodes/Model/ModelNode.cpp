/*
 * Implements the model node. It builds its fields from loose objects, defaulting the configuration
 * to kQmdeDefaultDiscreteIterations whenever none is given or stored. It hands out its results,
 * tab values and configuration, and swaps in new results. It stores the base record plus one keyed
 * bag. Serialize and Load share the StoredFields tuple, and Load restores the default
 * configuration afterwards.
 */
#include "desktop/Nodes/Model/ModelNode.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Serialization/BagFields.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/Property/ModelProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

#include <tuple>

// Records written under kQmdeNodeModelLoaderId must load as this class, so the loader id is
// checked at compile time.
static_assert(CZorClassLoader<CQmdeNodeModel>::kClassId == kQmdeNodeModelLoaderId);

namespace {

// The bag's keys.
constexpr uint64_t kNotGeneralKey = 0x1aaf3dbc9af083dc;
constexpr uint64_t kShowIndexKey = 0x452f62fe10926f31;
constexpr uint64_t kVolatilityKey = 0xe88a2a132cc0eb7d;
constexpr uint64_t kGraphSymbolKey = 0x568ca34adc1920f9;
constexpr uint64_t kSelectedTabKey = 0x16baa5ea47c46c83;
constexpr uint64_t kSelfTestDiscreteKey = 0x32ed91099cb765a5;
constexpr uint64_t kSelfTestRealKey = 0x3809273ffa0d706d;
constexpr uint64_t kGraphDiscreteKey = 0x4a6d291775ee5920;
constexpr uint64_t kGraphRealKey = 0xddbe63a986ffb6d1;
constexpr uint64_t kConfigKey = 0x22c2e1f0ea27ed97;
constexpr uint64_t kResultsKey = 0x4427c617df4dc748;

// Each call makes a new configuration of 100 iterations; none is shared between models.
CZorPtr<IQmrtAtomicConfig> DefaultConfig()
{
    return CZorPtr<IQmrtAtomicConfig>(ZorNew<CQmdeAtomicConfig>(kQmdeDefaultDiscreteIterations).Get());
}

} // namespace

CQmdeNodeModel::CQmdeNodeModel(IZorBase* nodeId, IZorBase* label, IZorBase* results, double selfTestVolatility,
                               IZorBase* selfTestDiscrete, IZorBase* selfTestReal, IZorBase* graphDiscrete,
                               IZorBase* graphReal, IZorBase* config, bool showIndexPerformance,
                               IZorBase* graphSymbol, uint64_t selectedTab)
    : CZorBaseImpl(nodeId, CZorPtr<IZorString>::Query(label).Get(), kCollapsedImage),
      selfTestVolatility_(selfTestVolatility),
      showIndexPerformance_(showIndexPerformance),
      selectedTab_(selectedTab)
{
    // Each object that is null or doesn't answer its field's interface leaves that field null.
    results_.QueryFrom(results);
    selfTestDiscrete_.QueryFrom(selfTestDiscrete);
    selfTestReal_.QueryFrom(selfTestReal);
    graphDiscrete_.QueryFrom(graphDiscrete);
    graphReal_.QueryFrom(graphReal);
    config_.QueryFrom(config);
    graphSymbol_.QueryFrom(graphSymbol);
    // A configuration that is missing or not an IQmrtAtomicConfig is replaced, so a constructed
    // model always has one.
    if (!config_)
        config_ = DefaultConfig();
}

void CQmdeNodeModel::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    // The property is built from the node's key as the tree control finds it, not from the node
    // itself.
    out = ZorNew<CQmdeNodeModelProperty>(XZorUiExpTreeControl::FindNodeKey(static_cast<IQmdeNodeModel*>(this)).Get());
}

uint64_t CQmdeNodeModel::GetImage(uint64_t stateWord)
{
    // The state word decides between the expanded and collapsed icons.
    return QmdeExpandableImage(stateWord, kExpandedImage, kCollapsedImage);
}

void CQmdeNodeModel::SwapResults(IZorBase* results, CZorPtr<IQmrtAtomicResults>* previous)
{
    // The caller gets the old results before they are replaced; a null previous only replaces
    // them.
    if (previous)
        *previous = results_;
    // Results that don't answer IQmrtAtomicResults clear the field.
    results_.QueryFrom(results);
}

CZorPtr<IZorRc> CQmdeNodeModel::GetResults(CZorPtr<IQmrtAtomicResults>& out)
{
    // This always succeeds with a null return code; the results themselves may be null.
    out = results_;
    return nullptr;
}

void CQmdeNodeModel::GetSelfTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real)
{
    discrete = selfTestDiscrete_;
    real = selfTestReal_;
}

void CQmdeNodeModel::GetGraphValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real)
{
    discrete = graphDiscrete_;
    real = graphReal_;
}

// A failed read of the bag is passed on as the stream gave it. The bag's
// entries in the order they are read; a null object is an empty entry.
auto CQmdeNodeModel::StoredFields() noexcept
{
    // Null maps, configuration and results are stored as empty entries rather than failing the
    // write.
    constexpr ZorBagNull kNulls = ZorBagNull::emptyEntry;
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{0x8ee20d0889c6677e}, ZorReadSite{0xd158f2d8512d2a54}},
        ZorBagField{ZorWriteSite{0x6ec80b8efa73f10e}, ZorPassedOn{}, ZorKindSite{0xea158731b06c14cf},
                    std::tuple{
                        ZorBagNegatedFlag{generalFlag_, kNotGeneralKey},
                        ZorBagValue{selfTestVolatility_, kVolatilityKey},
                        ZorBagObject{selfTestDiscrete_, kSelfTestDiscreteKey, ZorKindSite{0x80402aabf94410a7}, kNulls},
                        ZorBagObject{selfTestReal_, kSelfTestRealKey, ZorKindSite{0x6c80059cd23e268b}, kNulls},
                        ZorBagObject{graphDiscrete_, kGraphDiscreteKey, ZorKindSite{0x85a57fa32076b40}, kNulls},
                        ZorBagObject{graphReal_, kGraphRealKey, ZorKindSite{0x23c940595b111606}, kNulls},
                        ZorBagObject{config_, kConfigKey, ZorKindSite{0xe601c86534bfaf48}, kNulls},
                        ZorBagObject{results_, kResultsKey, ZorKindSite{0xbaf5351b519af2b4}, kNulls},
                        ZorBagString{graphSymbol_, kGraphSymbolKey, ZorKindSite{0x2f39d65e66e0ae05}},
                        ZorBagValue{selectedTab_, kSelectedTabKey},
                        ZorBagValue{showIndexPerformance_, kShowIndexKey, true},
                    }},
    };
}

CZorPtr<IZorRc> CQmdeNodeModel::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeModel::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeModel>(QmdeNodeForLoading{});
    // A failed read returns its code at once, without the default configuration being added.
    if (auto rc = ZorLoadFields(in, registry, node->StoredFields(), node, out))
        return rc;
    // Every input builder needs a configuration; a model stored without one
    // runs with what a new model gets.
    if (!node->config_)
        node->config_ = DefaultConfig();
    return nullptr;
}
