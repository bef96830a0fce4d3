#include "desktop/Nodes/Model/ModelNode.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/Property/ModelProperty.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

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

CZorPtr<IQmrtAtomicConfig> DefaultConfig()
{
    return CZorPtr<IQmrtAtomicConfig>(ZorNew<CQmdeAtomicConfig>(kQmdeDefaultDiscreteIterations).Get());
}

// The object under key taken as I; an empty entry or a missing key leaves
// field null, an object of another kind fails with the key's own site.
template <class I>
CZorPtr<IZorRc> ReadObjectEntry(IZorCompatibleParams& bag, uint64_t key, uint64_t site, CZorPtr<I>& field)
{
    CZorPtr<IZorBase> object;
    bag.GetObject(key, &object);
    field.QueryFrom(object);
    if (object && !field)
        return ZorRcNew(site, ZorErrBadData);
    return nullptr;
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
    results_.QueryFrom(results);
    selfTestDiscrete_.QueryFrom(selfTestDiscrete);
    selfTestReal_.QueryFrom(selfTestReal);
    graphDiscrete_.QueryFrom(graphDiscrete);
    graphReal_.QueryFrom(graphReal);
    config_.QueryFrom(config);
    graphSymbol_.QueryFrom(graphSymbol);
    if (!config_)
        config_ = DefaultConfig();
}

void CQmdeNodeModel::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = ZorNew<CQmdeNodeModelProperty>(XZorUiExpTreeControl::FindNodeKey(static_cast<IQmdeNodeModel*>(this)).Get());
}

uint64_t CQmdeNodeModel::GetImage(uint64_t stateWord)
{
    return QmdeExpandableImage(stateWord, kExpandedImage, kCollapsedImage);
}

void CQmdeNodeModel::SwapResults(IZorBase* results, CZorPtr<IQmrtAtomicResults>* previous)
{
    if (previous)
        *previous = results_;
    results_.QueryFrom(results);
}

CZorPtr<IZorRc> CQmdeNodeModel::GetResults(CZorPtr<IQmrtAtomicResults>& out)
{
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

CZorPtr<IZorRc> CQmdeNodeModel::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(0x8ee20d0889c6677e, rc);
    XZorCompatibleParams bag;
    bag.SetBool(kNotGeneralKey, !generalFlag_);
    bag.SetBool(kShowIndexKey, showIndexPerformance_);
    bag.SetReal(kVolatilityKey, selfTestVolatility_);
    bag.SetString(kGraphSymbolKey, graphSymbol_.Get());
    bag.SetUnsigned(kSelectedTabKey, selectedTab_);
    bag.Objects()->Set(kSelfTestDiscreteKey, selfTestDiscrete_.Get());
    bag.Objects()->Set(kSelfTestRealKey, selfTestReal_.Get());
    bag.Objects()->Set(kGraphDiscreteKey, graphDiscrete_.Get());
    bag.Objects()->Set(kGraphRealKey, graphReal_.Get());
    bag.Objects()->Set(kConfigKey, config_.Get());
    bag.Objects()->Set(kResultsKey, results_.Get());
    if (auto rc = bag.Write(out))
        return ZorRcStack(0x6ec80b8efa73f10e, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeModel::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto node = ZorNew<CQmdeNodeModel>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(0xd158f2d8512d2a54, rc);
    CZorPtr<IZorCompatibleParams> bag;
    if (auto rc = QmdeReadBag(in, registry, 0xea158731b06c14cf, bag))
        return rc;
    if (bag)
        if (auto rc = node->ReadBag(*bag))
            return rc;
    // Every input builder needs a configuration; a model stored without one
    // runs with what a new model gets.
    if (!node->config_)
        node->config_ = DefaultConfig();
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeModel::ReadBag(IZorCompatibleParams& bag)
{
    bool notGeneral = false;
    bag.GetBool(kNotGeneralKey, &notGeneral);
    generalFlag_ = !notGeneral;
    bag.GetReal(kVolatilityKey, &selfTestVolatility_);
    if (auto rc = ReadObjectEntry(bag, kSelfTestDiscreteKey, 0x80402aabf94410a7, selfTestDiscrete_))
        return rc;
    if (auto rc = ReadObjectEntry(bag, kSelfTestRealKey, 0x6c80059cd23e268b, selfTestReal_))
        return rc;
    if (auto rc = ReadObjectEntry(bag, kGraphDiscreteKey, 0x85a57fa32076b40, graphDiscrete_))
        return rc;
    if (auto rc = ReadObjectEntry(bag, kGraphRealKey, 0x23c940595b111606, graphReal_))
        return rc;
    if (auto rc = ReadObjectEntry(bag, kConfigKey, 0xe601c86534bfaf48, config_))
        return rc;
    if (auto rc = ReadObjectEntry(bag, kResultsKey, 0xbaf5351b519af2b4, results_))
        return rc;
    if (bag.GetString(kGraphSymbolKey, &graphSymbol_) && !graphSymbol_)
        return ZorRcNew(0x2f39d65e66e0ae05, ZorErrBadData);
    bag.GetUnsigned(kSelectedTabKey, &selectedTab_);
    bool showIndex = false;
    showIndexPerformance_ = bag.GetBool(kShowIndexKey, &showIndex) ? showIndex : true;
    return nullptr;
}
