// One example project while it is built: the application lays out the
// storage root and the default tree of a new project, as for "New Empty
// Project"; the helpers below turn that into the example's tree with the
// program's own node constructors. Source nodes take their text from the
// example's text files.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "desktop/Examples/Generator/ExampleTexts.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// A source node of an example: a text source whose text is "<label>.txt",
// or, with a kind, a special source of that kind and settings (its label is
// the kind's name unless one is given).
struct QmdeExampleSource {
    std::u16string_view label;
    uint64_t specialKind = 0;
    CZorPtr<IZorCompatibleParams> settings = nullptr;
};

struct QmdeExampleModel {
    std::u16string_view label;
    // The budget of the discrete optimization.
    uint64_t discreteIterations = 20;
    // The yearly noise of the self test's history.
    double selfTestVolatility = 0.2;
    // Self-test values by variable Id: the chosen index of a generic
    // variable, the value of a real one.
    std::vector<std::pair<std::u16string_view, int64_t>> selfTestDiscrete;
    std::vector<std::pair<std::u16string_view, double>> selfTestReal;
    // Below the model, after its link to the shared sources; at least one.
    std::vector<QmdeExampleSource> sources;
};

// What the usual example is made of. Under the project: the folder of the
// sources every model shares (stock symbols, price series, dates), then the
// strategy with its models, each linking that folder before its own
// sources, then the realtime-trading branch, whose link to the same folder
// lets the trading sources see the same symbols and prices, with the
// portfolio and the broker.
struct QmdeExampleLayout {
    std::u16string_view projectLabel;
    std::u16string_view description;
    std::u16string_view sharedFolder = u"Shared Sources";
    std::vector<QmdeExampleSource> shared;
    // Of the strategy: a short run ("1" on its settings tab).
    uint64_t optimizationTime = 3;
    uint64_t seed = 0;
    std::vector<QmdeExampleModel> models;
    double cash = 100000;
    // Positions: symbol and shares.
    std::vector<std::pair<std::u16string_view, double>> stocks;
};

class QmdeExampleProject {
public:
    // The application lays out a new storage under the name "Project1";
    // a failure is an error of the texts.
    QmdeExampleProject(IZorUiExpApplication* application, QmdeExampleTexts& texts);
    // Lets go of the nodes' links to each other's keys, unless kept.
    ~QmdeExampleProject();
    // Leaves the storage whole for a caller who clears it later.
    void Keep() noexcept { kept_ = true; }
    QmdeExampleProject(const QmdeExampleProject&) = delete;
    QmdeExampleProject& operator=(const QmdeExampleProject&) = delete;

    IZorStnStorage* Storage() const noexcept { return storage_.Get(); }
    QmdeExampleTexts& Texts() noexcept { return texts_; }
    // False once anything failed; every failure is among the texts' errors.
    bool Ok() const noexcept { return texts_.Errors().empty(); }

    // The keys of the default tree.
    IZorStnKey* Project() const noexcept { return project_.Get(); }
    IZorStnKey* Strategy() const noexcept { return strategy_.Get(); }
    IZorStnKey* Model() const noexcept { return model_.Get(); }
    IZorStnKey* Source() const noexcept { return source_.Get(); }
    IZorStnKey* Trading() const noexcept { return trading_.Get(); }
    IZorStnKey* Portfolio() const noexcept { return portfolio_.Get(); }
    IZorStnKey* Cash() const noexcept { return cash_.Get(); }
    IZorStnKey* Broker() const noexcept { return broker_.Get(); }

    // New nodes, linked after `after` (null: as the parent's last child).
    CZorPtr<IZorStnKey> AddSourceFolder(std::u16string_view label, IZorStnKey* parent, IZorStnKey* after = nullptr);
    CZorPtr<IZorStnKey> AddSource(const QmdeExampleSource& source, IZorStnKey* parent, IZorStnKey* after = nullptr);
    CZorPtr<IZorStnKey> AddLink(IZorStnKey* target, IZorStnKey* parent, IZorStnKey* after = nullptr);
    CZorPtr<IZorStnKey> AddModel(const QmdeExampleModel& model, IZorStnKey* parent, IZorStnKey* after = nullptr);
    CZorPtr<IZorStnKey> AddStock(std::u16string_view symbol, double shares);

    // New nodes under the default tree's keys, which keep their links.
    void SetProject(std::u16string_view label, std::u16string_view description);
    void SetStrategy(uint64_t optimizationTime, uint64_t seed);
    void SetModel(IZorStnKey* key, const QmdeExampleModel& model);
    void SetSource(IZorStnKey* key, const QmdeExampleSource& source);
    void SetCash(double amount);

    // Builds the layout into the default tree.
    void Lay(const QmdeExampleLayout& layout);

    // Every text file taken and the trees sound; then true.
    [[nodiscard]] bool Finish();

private:
    // Linked after `after`, else first under the parent when asked, else
    // as its last child.
    CZorPtr<IZorStnKey> Store(IZorBase* node, IZorStnKey* parent, IZorStnKey* after, bool first);
    void Replace(IZorStnKey* key, IZorBase* node);
    CZorPtr<IZorBase> MakeSource(const QmdeExampleSource& source);
    void Fail(std::string message);

    QmdeExampleTexts& texts_;
    CZorPtr<IZorStnStorage> storage_;
    bool kept_ = false;
    CZorPtr<IZorStnKey> project_, strategy_, model_, source_, trading_, portfolio_, cash_, broker_;
};
