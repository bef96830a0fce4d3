// CQmdeModelTestCallback: the model's "Self Test" tab. It holds the test
// values of the model's optimization variables from which artificial price
// histories are generated, the volatility of those histories, shows where
// they are written and starts their generation. The tab never writes into
// the node: the model's property reads its values through IQmdeModelTest.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "desktop/Dialogs/TestValues/ModelUtVariables.h"
#include "desktop/Nodes/Model/Tabs/StoredTestValue.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <cstdint>

struct IQmdeNodeModel;

struct IQmdeModelTest : IQmdeModelUtVariables {
    ZOR_INTERFACE(IQmdeModelTest, IQmdeModelUtVariables, 0xb2a3f5607371ffa7)

    // The edited volatility (0 for text that is no finite number) while the
    // panel's edit is held, else the node's stored one.
    virtual double GetVolatility() = 0;
    // Shows the daily signal-to-noise ratio of a generated history.
    virtual void SetDailySignalToNoise(double value) = 0;
};

class CQmdeModelTestCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeModelTest> {
public:
    static constexpr uint64_t kClassId = 0xc5d050c4b7a80d29;
    static constexpr uint16_t kTemplateId = 134;
    static constexpr uint64_t kVolatilityEdit = 1001;
    static constexpr uint64_t kRatioText = 1002;
    static constexpr uint64_t kLocationEdit = 1003;
    // Sent on to the main window, which generates the history.
    static constexpr uint64_t kCmdGenerate = 40040;
    static constexpr uint64_t kCmdVariables = 40041;
    // How many draws a real variable gets before it takes its range's centre.
    static constexpr int kRealDraws = 1001;

    // Starts from the node's stored test values.
    explicit CQmdeModelTestCallback(IZorStnKey* key);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Notes the shown volatility while the edit still exists.
    void OnDestroy() override;
    void OnDetach() override;
    // Compiles the model and draws fresh values for the variables that hold
    // none; fills the controls.
    void OnCreate() override;
    bool OnCommand(uint64_t command) override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

    [[nodiscard]] CZorPtr<IZorRc> GetTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override;
    void SetTestValues(IZorBase* discrete, IZorBase* real) override;
    void GetDiscreteCounts(CZorPtr<IZorObjectMap>& out) override { out = counts_; }
    double GetVolatility() override;
    void SetDailySignalToNoise(double value) override;

    // The model's variables with drawn values: a discrete variable's index
    // from its index mean and deviation, a real variable's value strictly
    // inside its bounds; counts gets each discrete variable's number of
    // values. A failed compile comes back with no maps.
    [[nodiscard]] static CZorPtr<IZorRc> DrawTestValues(IQmdeNodeModel* model, CZorPtr<IZorObjectMap>& discrete,
                                                        CZorPtr<IZorObjectMap>& real, CZorPtr<IZorObjectMap>& counts);

private:
    ~CQmdeModelTestCallback() override = default;

    CZorPtr<IQmdeNodeModel> Model();

    CZorPtr<IZorUiEditControl> volatilityEdit_;
    QmdeTestValueMaps values_;
    CZorPtr<IZorRc> compileError_;
    CZorPtr<IZorObjectMap> counts_;
    // What GetVolatility answers once the panel is gone.
    bool noted_ = false;
    bool detached_ = false;
    double detachedVolatility_ = 0.0;
};
