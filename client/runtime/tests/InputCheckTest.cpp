/*
 * Checks QmrtCheckProjectInput, which returns a null code for acceptable project input and a
 * failure code otherwise. The fixture builds test atomic inputs that may lack a source factory or
 * a config, then packs them into a project whose model array is present, empty or absent. Faults
 * at project level are reported at their own site. A fault inside one model is reported at the
 * Model site, and the site naming the missing piece is written into the code's text as "File:<site
 * in hex>;".
 */
#include "client/runtime/Input/InputCheck.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/runtime/InputRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class InputCheckTest : public ZorLeakCheckTest {
protected:
    // A false flag leaves that field of the test atomic input unset, so the check meets a model
    // without sources or without a config.
    CZorPtr<IQmrtAtomicInput> Model(bool withSources, bool withConfig)
    {
        QmrtTestAtomicFields fields;
        if (withSources)
            fields.sources = CZorPtr<IZorAcStdSourceFactory>(ZorNew<CZorAcStdSourceFactory>(u"M"));
        if (withConfig)
            fields.config = CZorPtr<IQmrtAtomicConfig>(ZorNew<CQmrtTestAtomicConfig>(100));
        return CZorPtr<IQmrtAtomicInput>(ZorNew<CQmrtTestAtomicInput>(fields));
    }

    // A null list leaves fields.atomicInputs unset, so the project has no model array at all. The
    // check refuses that, while a frozen empty array passes.
    static CZorPtr<IQmrtProjectInput> Project(const std::vector<CZorPtr<IZorBase>>* models)
    {
        QmrtTestProjectFields fields;
        if (models) {
            XZorArray::Builder b;
            XZorArray::New(b);
            for (const auto& model : *models)
                XZorArray::Append(b, model.Get());
            XZorArray::Freeze(b, fields.atomicInputs);
        }
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(fields));
    }

    // The same object is wrapped again as IZorBase so that models and non-models can share one
    // list.
    CZorPtr<IZorBase> AsBase(const CZorPtr<IQmrtAtomicInput>& model) { return CZorPtr<IZorBase>(model.Get()); }
};

TEST_F(InputCheckTest, CompleteInputsAndAnEmptyModelListPass)
{
    const std::vector<CZorPtr<IZorBase>> models = {AsBase(Model(true, true)), AsBase(Model(true, true))};
    EXPECT_FALSE(QmrtCheckProjectInput(Project(&models).Get()));
    const std::vector<CZorPtr<IZorBase>> none;
    EXPECT_FALSE(QmrtCheckProjectInput(Project(&none).Get()));
}

TEST_F(InputCheckTest, AMissingPieceIsRefusedAtASiteOfItsOwn)
{
    // The first model is complete, so this row shows that a later model in the list is still
    // checked.
    const std::vector<CZorPtr<IZorBase>> withoutSources = {AsBase(Model(true, true)), AsBase(Model(false, true))};
    const std::vector<CZorPtr<IZorBase>> withoutConfig = {AsBase(Model(true, false))};
    // An integer is an IZorBase but not an atomic input; it is refused at the same inner site as a
    // null entry.
    const std::vector<CZorPtr<IZorBase>> notAModel = {CZorPtr<IZorBase>(ZorNew<CZorInteger>(1)->AsBase())};
    const std::vector<CZorPtr<IZorBase>> nullModel = {nullptr};

    EXPECT_TRUE(FailedWith(QmrtCheckProjectInput(nullptr), ZOR_SITE("InputCheck.cpp:ProjectInput"),
                           ZorErrInvalidArgument, 0));
    EXPECT_TRUE(FailedWith(QmrtCheckProjectInput(Project(nullptr).Get()), ZOR_SITE("InputCheck.cpp:Models"),
                           ZorErrInvalidArgument, 0));
    const struct {
        const std::vector<CZorPtr<IZorBase>>* models;
        uint64_t innerSite;
    } rows[] = {
        {&withoutSources, ZOR_SITE("InputCheck.cpp:Sources")},
        {&withoutConfig, ZOR_SITE("InputCheck.cpp:AtomicConfig")},
        {&notAModel, ZOR_SITE("InputCheck.cpp:AtomicInput")},
        {&nullModel, ZOR_SITE("InputCheck.cpp:AtomicInput")},
    };
    for (const auto& row : rows) {
        const CZorPtr<IZorRc> rc = QmrtCheckProjectInput(Project(row.models).Get());
        EXPECT_TRUE(FailedAt(rc, ZOR_SITE("InputCheck.cpp:Model"), ZorErrInvalidArgument));
        // The inner site is formatted in hex into the same "File:...;" form the code's text uses.
        // If it is not found, the whole text is printed.
        EXPECT_NE(ZorRcTextUtf8(rc).find(zor::platform::Utf16ToUtf8(zor::platform::Format(u"File:%I64X;",
                                                                                           row.innerSite))),
                  std::string::npos)
            << ZorRcTextUtf8(rc);
    }
}

} // namespace
