/*
 * Tests XQmdeStorageRoot, which lays out a storage's root key as a four-element array of keys:
 * three tree roots and the project's settings. Init writes that array once; the getters read back
 * through it and answer null, with a trace, when the root holds no array or an index is out of
 * range. FindBackgroundModel looks for a model by node id in the background tree (element 1)
 * alone. Each test gets a new storage from its NodeTree member, which also builds the folders and
 * nodes that the search tests walk.
 */
#include "desktop/MainTree/StorageRoot/StorageRoot.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/NodeTree.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace qmde_test;

namespace {

class StorageRootTest : public ZorLeakCheckTest {
protected:
    IZorStnStorage* Storage() { return tree_.Storage(); }

    // GetRootKey and GetObject return a failure value, so EXPECT_FALSE means they succeeded.
    CZorPtr<IZorBase> RootObject()
    {
        CZorPtr<IZorStnKey> root;
        EXPECT_FALSE(Storage()->GetRootKey(root));
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(root->GetObject(object));
        return object;
    }

    static CZorPtr<IZorBase> ObjectOf(IZorStnKey* key)
    {
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(key->GetObject(object));
        return object;
    }

    // Builds a model node named "Model1" carrying the given node id, so the search tests can place
    // copies that differ only in id.
    static CZorPtr<CQmdeNodeModel> Model(IZorBase* nodeId)
    {
        return ZorNew<CQmdeNodeModel>(nodeId, XZorString::Of(u"Model1").Get(), nullptr, 0.2, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, true, nullptr, 0);
    }

    NodeTree tree_;
};

} // namespace

TEST_F(StorageRootTest, InitLaysOutFourEmptyTreesAndEmptySettings)
{
    ASSERT_FALSE(XQmdeStorageRoot::Init(Storage()));

    const auto elements = CZorPtr<IZorArray>::Query(RootObject());
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->GetCount(), 4u);
    for (uint64_t n = 0; n < 4; ++n) {
        CZorPtr<IZorBase> element;
        elements->Get(element, n);
        // Each getter result is the same key as the array's element n, and that key's id is 11 +
        // n; for example element 3 has id 14.
        const auto key = XQmdeStorageRoot::GetRootKey(Storage(), n);
        ASSERT_TRUE(key);
        EXPECT_TRUE(ZorComparable::IsSame(key.Get(), element.Get()));
        EXPECT_EQ(key->GetId(), 11 + n);
        // The three tree roots start empty; element 3 holds the settings, which are checked below.
        if (n < 3) {
            EXPECT_FALSE(ObjectOf(key.Get())) << n;
        }
    }
    EXPECT_FALSE(XQmdeStorageRoot::GetProjectTop(Storage()));
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage()));
    EXPECT_FALSE(XQmdeStorageRoot::GetSpareTop(Storage()));
    // The project tree root is element 0 (id 11), and the background tree root is element 1 (id
    // 12).
    EXPECT_EQ(XQmdeStorageRoot::GetProjectRootKey(Storage())->GetId(), 11u);
    EXPECT_EQ(XQmdeStorageRoot::GetBackgroundRootKey(Storage())->GetId(), 12u);

    const auto settings = XQmdeStorageRoot::GetProjectSettings(Storage());
    ASSERT_TRUE(settings);
    const auto settingsElement = XQmdeStorageRoot::GetRootKey(Storage(), 3);
    EXPECT_TRUE(ZorComparable::IsSame(settings.Get(), ObjectOf(settingsElement.Get()).Get()));
    CZorPtr<IZorArray> items;
    settings->GetOpenItems(items);
    CZorPtr<IZorStnKey> selected;
    settings->GetSelectedKey(selected);
    // New settings have no open items, no selected key and background execution off.
    EXPECT_FALSE(items);
    EXPECT_FALSE(selected);
    EXPECT_FALSE(settings->GetBackgroundExecution());

    ZorTraceCapture traces;
    EXPECT_FALSE(XQmdeStorageRoot::GetRootKey(Storage(), 4));
    // The largest index also answers null rather than wrapping into the array.
    EXPECT_FALSE(XQmdeStorageRoot::GetRootKey(Storage(), std::numeric_limits<uint64_t>::max()));
    EXPECT_FALSE(XQmdeStorageRoot::GetTreeTop(Storage(), 4));
    EXPECT_GT(traces.Count(), 0u);
}

TEST_F(StorageRootTest, InitLaysAStorageOutOnlyOnce)
{
    ASSERT_FALSE(XQmdeStorageRoot::Init(Storage()));
    const auto root = RootObject();
    const uint64_t keys = Storage()->GetKeyCount();

    ZorTraceCapture traces;
    // A second Init fails with ZorErrInvalidCall and leaves the key count and the root object as
    // they were.
    EXPECT_TRUE(FailedWith(XQmdeStorageRoot::Init(Storage()), 0x49723a0eb6902dd5, ZorErrInvalidCall, 0));
    EXPECT_EQ(Storage()->GetKeyCount(), keys);
    EXPECT_TRUE(ZorComparable::IsSame(RootObject().Get(), root.Get()));

    // A null storage is refused with the same error code.
    EXPECT_TRUE(FailedWith(XQmdeStorageRoot::Init(nullptr), 0x81dab04cdf906591, ZorErrInvalidCall, 0));
}

TEST_F(StorageRootTest, GettersOfARootThatIsNoArrayAnswerNull)
{
    ZorTraceCapture traces;
    const auto check = [&](const char* what) {
        EXPECT_FALSE(XQmdeStorageRoot::GetRootKey(Storage(), 0)) << what;
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectTop(Storage())) << what;
        EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage())) << what;
        EXPECT_FALSE(XQmdeStorageRoot::GetSpareTop(Storage())) << what;
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectSettings(Storage())) << what;
        EXPECT_FALSE(XQmdeStorageRoot::FindBackgroundModel(Storage(), XZorString::Of(u"id").Get())) << what;
    };
    // Before Init the root key carries no object at all.
    check("nothing under the root");
    CZorPtr<IZorStnKey> root;
    ASSERT_FALSE(Storage()->GetRootKey(root));
    // A string in place of the array must be rejected the same way as nothing.
    ASSERT_FALSE(root->SetObject(XZorString::Of(u"no array").Get()));
    check("a string under the root");
    EXPECT_GT(traces.Count(), 0u);
    EXPECT_FALSE(XQmdeStorageRoot::GetProjectTop(nullptr));
}

TEST_F(StorageRootTest, BackgroundModelsAreFoundInTheBackgroundCopyAlone)
{
    ASSERT_FALSE(XQmdeStorageRoot::Init(Storage()));
    // Tree 0: a model on its own, with the node id its copy will carry.
    const auto id = IdBlock({1, 2, 3, 4, 5, 6, 7, 8});
    CZorPtr<IZorStnKey> projectTop;
    ASSERT_FALSE(Storage()->NewKey(projectTop));
    ASSERT_FALSE(projectTop->SetObject(static_cast<IZorUiExpTreeNode*>(Model(id.Get()).Get())));
    // The model is reachable from tree 0 only, so the search below must not find it there.
    ASSERT_FALSE(XQmdeStorageRoot::GetProjectRootKey(Storage())->SetObject(projectTop.Get()));

    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage()));
    EXPECT_FALSE(XQmdeStorageRoot::FindBackgroundModel(Storage(), id.Get()));

    // Tree 1: two top folders; the copy sits two folders below the second,
    // after a model of another id.
    const auto copyTop = tree_.Folder(u"Copy", kQmdeFolderKindModels);
    const auto second = tree_.Folder(u"Second", kQmdeFolderKindModels);
    const auto inner = tree_.Folder(u"Inner", kQmdeFolderKindSource, second.Get());
    // A model with a different id comes first; the search skips it and goes on.
    tree_.Add(Model(IdBlock({9, 9, 9, 9, 9, 9, 9, 9}).Get()), inner.Get());
    const auto copyKey = tree_.Add(Model(id.Get()), inner.Get());
    ASSERT_FALSE(XQmdeStorageRoot::GetBackgroundRootKey(Storage())->SetObject(copyTop.Get()));

    EXPECT_TRUE(ZorComparable::IsSame(XQmdeStorageRoot::GetBackgroundTop(Storage()).Get(), copyTop.Get()));
    // The background root names only the "Copy" folder, yet the search finds the copy nested under
    // "Second", so it walks on to the other top folder and its subfolders.
    EXPECT_TRUE(ZorComparable::IsSame(XQmdeStorageRoot::FindBackgroundModel(Storage(), id.Get()).Get(), copyKey.Get()));
    // An id that no model in tree 1 carries answers null.
    EXPECT_FALSE(XQmdeStorageRoot::FindBackgroundModel(Storage(), IdBlock({7, 7, 7, 7, 7, 7, 7, 7}).Get()));

    ZorTraceCapture traces;
    EXPECT_FALSE(XQmdeStorageRoot::FindBackgroundModel(Storage(), nullptr));
    // A node of the model's class that is no model ends the search.
    tree_.Kind(u"Stranger", kQmdeNodeModelClassId, copyTop.Get());
    // The copy found above is no longer found once the stranger sits in the tree, and the search
    // traces its failure.
    EXPECT_FALSE(XQmdeStorageRoot::FindBackgroundModel(Storage(), id.Get()));
    EXPECT_GT(traces.Count(), 0u);
}
