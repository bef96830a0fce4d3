/*
 * Checks how CQmdeProjectSettings writes its record and reads it back through the binary writer
 * and reader. Each test either builds settings in memory or assembles a raw record by hand. It
 * then reads the record with Read, which resolves objects through a NodeRegistry that is given the
 * storage keys the record may refer to. The result is checked through the getters or ExpectEmpty.
 * BodyBag writes only the body and reads back its single compatible-params object, so a test can
 * inspect individual bag entries. The fixture owns a storage that hands out keys.
 */
#include "desktop/MainTree/ProjectSettings/ProjectSettings.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/tests/NodeRecords.h"
#include "project/storage/Storage/Storage.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;

namespace {

class ProjectSettingsTest : public ZorLeakCheckTest {
protected:
    // NewKey depends on storage_ made here. The destructor clears the storage before the base
    // fixture's destructor runs.
    ProjectSettingsTest() { ZorStnCreateStorage(storage_); }
    ~ProjectSettingsTest() override { storage_->Clear(); }

    // Return-code calls here yield a null pointer on success, so EXPECT_FALSE flags a failed key
    // creation.
    CZorPtr<IZorStnKey> NewKey()
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage_->NewKey(key));
        return key;
    }

    // A settings record: its class id followed by the given body object.
    static ByteVector RecordWithBody(IZorBase* body)
    {
        // The outer record starts with the settings class id as a U64. The body's own record, with
        // its class id and content, is appended after it. This puts an object of any type, or
        // nothing, where the bag would normally be.
        ByteVector bytes = Bytes().U64(CQmdeProjectSettings::kClassId).bytes;
        const ByteVector object = RecordOf(body);
        bytes.insert(bytes.end(), object.begin(), object.end());
        return bytes;
    }

    // Returns the reader's return code, which is null on success. out is queried from whatever
    // object the reader produced. The keys go to the registry so that key references stored in the
    // record resolve to these same key objects.
    CZorPtr<IZorRc> Read(const ByteVector& bytes, CZorPtr<IQmdeProjectSettings>& out,
                         const std::vector<IZorStnKey*>& keys = {})
    {
        const auto registry = NodeRegistry<CQmdeProjectSettings>(keys);
        const auto reader = zor_binstd_test::ReaderOver(bytes);
        CZorPtr<IZorBase> object;
        auto rc = reader->ReadObject(registry.Get(), object);
        out.QueryFrom(object);
        return rc;
    }

    // The one object a settings body consists of.
    static CZorPtr<IZorCompatibleParams> BodyBag(IQmdeProjectSettings* settings)
    {
        // Write emits only the body, not the outer class id, so the first object read back from
        // that stream is the bag itself.
        zor_binstd_test::Writer writer;
        EXPECT_FALSE(static_cast<CQmdeProjectSettings*>(settings)->Write(writer.Out()));
        const auto reader = zor_binstd_test::ReaderOver(writer.Bytes());
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(reader->ReadObject(NodeRegistry<>().Get(), object));
        return CZorPtr<IZorCompatibleParams>::Query(object);
    }

    // Each field must be at its default: no open items, no layout, no selected key, and background
    // execution off.
    static void ExpectEmpty(IQmdeProjectSettings* settings)
    {
        ASSERT_TRUE(settings);
        CZorPtr<IZorArray> items;
        settings->GetOpenItems(items);
        CZorPtr<IZorCompatibleParams> layout;
        settings->GetLayout(layout);
        CZorPtr<IZorStnKey> selected;
        settings->GetSelectedKey(selected);
        EXPECT_FALSE(items);
        EXPECT_FALSE(layout);
        EXPECT_FALSE(selected);
        EXPECT_FALSE(settings->GetBackgroundExecution());
    }

    CZorPtr<IZorStnStorage> storage_;
};

CZorPtr<IQmdeProjectSettings> NewSettings()
{
    return CZorPtr<IQmdeProjectSettings>(ZorNew<CQmdeProjectSettings>());
}

} // namespace

// An empty record holds the settings class id, the compatible-params class id, and then one zero
// U64 for each of the bag's six empty maps. Reading that record back gives settings with every
// field at its default.
TEST_F(ProjectSettingsTest, NewSettingsWriteOneBagOfSixEmptyMapsAndReadBackEmpty)
{
    const auto settings = NewSettings();
    const ByteVector record = RecordOf(settings.Get());
    Bytes expected;
    expected.U64(CQmdeProjectSettings::kClassId).U64(CZorCompatibleParams::kClassId);
    for (int map = 0; map < 6; ++map)
        expected.U64(0);
    EXPECT_EQ(record, expected.bytes);

    CZorPtr<IQmdeProjectSettings> read;
    ASSERT_FALSE(Read(record, read));
    ExpectEmpty(read.Get());
}

TEST_F(ProjectSettingsTest, BackgroundExecutionIsABoolOnlyWhenOn)
{
    const auto settings = NewSettings();
    // value starts true, so the later EXPECT_FALSE shows that a missing entry makes GetBool both
    // return false and write false. Off is stored by leaving the entry out, and on is stored as a
    // bool.
    bool value = true;
    EXPECT_FALSE(BodyBag(settings.Get())->GetBool(CQmdeProjectSettings::kBackgroundKey, &value));
    EXPECT_FALSE(value);

    settings->SetBackgroundExecution(true);
    EXPECT_TRUE(BodyBag(settings.Get())->GetBool(0x7c953440c87d2adc, &value));
    EXPECT_TRUE(value);
    CZorPtr<IQmdeProjectSettings> read;
    ASSERT_FALSE(Read(RecordOf(settings.Get()), read));
    EXPECT_TRUE(read->GetBackgroundExecution());
}

// The open items hold both keys, and the selected key is also the second item. The read receives
// both keys, so the references resolve to the same key objects, which IsSame checks.
TEST_F(ProjectSettingsTest, EveryFieldSurvivesASaveWithItsKeys)
{
    const auto expanded = NewKey();
    const auto selected = NewKey();
    XZorArray::Builder items;
    XZorArray::New(items);
    XZorArray::Append(items, expanded.Get());
    XZorArray::Append(items, selected.Get());
    CZorPtr<IZorArray> itemArray;
    XZorArray::Freeze(items, itemArray);
    XZorCompatibleParams layoutBuilder;
    // The layout is a bag with a single integer entry of 250.
    layoutBuilder.SetInteger(0xef3e82f3ec82bff2, 250);
    CZorPtr<IZorCompatibleParams> layout;
    layoutBuilder.Build(layout);

    const auto settings = NewSettings();
    settings->SetOpenItems(itemArray.Get());
    settings->SetLayout(layout.Get());
    settings->SetSelectedKey(selected.Get());
    settings->SetBackgroundExecution(true);

    CZorPtr<IQmdeProjectSettings> read;
    ASSERT_FALSE(Read(RecordOf(settings.Get()), read, {expanded.Get(), selected.Get()}));
    CZorPtr<IZorArray> readItems;
    read->GetOpenItems(readItems);
    ASSERT_TRUE(readItems);
    ASSERT_EQ(readItems->GetCount(), 2u);
    CZorPtr<IZorBase> first;
    readItems->Get(first, 0);
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), expanded.Get()));
    CZorPtr<IZorStnKey> readSelected;
    read->GetSelectedKey(readSelected);
    EXPECT_TRUE(ZorComparable::IsSame(readSelected.Get(), selected.Get()));
    CZorPtr<IZorCompatibleParams> readLayout;
    read->GetLayout(readLayout);
    // The layout is compared by content through Compare, not by identity.
    EXPECT_EQ(ZorComparable::Compare(readLayout.Get(), layout.Get()), 0);
    EXPECT_TRUE(read->GetBackgroundExecution());
}

// Each setter keeps its argument only when it answers the interface the matching getter returns. A
// key is no array, and a string is neither a bag nor a key, so all three fields stay empty.
TEST_F(ProjectSettingsTest, SettersKeepOnlyWhatAnswersTheirInterface)
{
    const auto settings = NewSettings();
    const auto key = NewKey();
    const auto text = XZorString::Of(u"no array");
    settings->SetOpenItems(key.Get());
    settings->SetLayout(text.Get());
    settings->SetSelectedKey(text.Get());
    ExpectEmpty(settings.Get());
}

TEST_F(ProjectSettingsTest, StoredBodiesOtherThanABagAreNullOrBadData)
{
    CZorPtr<IQmdeProjectSettings> read;
    // A null body is not an error; it reads as default settings.
    EXPECT_FALSE(Read(RecordWithBody(nullptr), read));
    ExpectEmpty(read.Get());

    read.Reset();
    // A string body fails at the checked site with ZorErrBadData, leaves read null and emits one
    // trace.
    ZorTraceCapture traces; // a body that is no bag is traced
    EXPECT_TRUE(FailedWith(Read(RecordWithBody(XZorString::Of(u"x").Get()), read), 0x4041e0524713b745,
                           ZorErrBadData, 0));
    EXPECT_FALSE(read);
    EXPECT_EQ(traces.Count(), 1u);

    // A stream that ends inside the bag fails with the stream's own code,
    // and the read past its end is traced.
    traces.Clear();
    // Dropping the last 3 bytes cuts into the final map's zero U64, so the stream ends inside the
    // bag.
    ByteVector cut = RecordOf(NewSettings().Get());
    cut.resize(cut.size() - 3);
    EXPECT_TRUE(Read(cut, read));
    EXPECT_FALSE(read);
    EXPECT_EQ(traces.Count(), 1u);
}

// The open-items entry holds a string. The read still succeeds, drops only that entry, and keeps
// the selected key and the background flag.
TEST_F(ProjectSettingsTest, AnOpenItemsEntryOfAnotherKindLeavesTheOtherEntries)
{
    const auto selected = NewKey();
    XZorCompatibleParams bag;
    bag.Objects()->Set(CQmdeProjectSettings::kOpenItemsKey, XZorString::Of(u"not an array").Get());
    bag.Objects()->Set(CQmdeProjectSettings::kSelectedKeyKey, selected.Get());
    bag.SetBool(CQmdeProjectSettings::kBackgroundKey, true);
    CZorPtr<IZorCompatibleParams> built;
    bag.Build(built);

    CZorPtr<IQmdeProjectSettings> read;
    ASSERT_FALSE(Read(RecordWithBody(built.Get()), read, {selected.Get()}));
    CZorPtr<IZorArray> items;
    read->GetOpenItems(items);
    EXPECT_FALSE(items);
    CZorPtr<IZorStnKey> readSelected;
    read->GetSelectedKey(readSelected);
    EXPECT_TRUE(ZorComparable::IsSame(readSelected.Get(), selected.Get()));
    EXPECT_TRUE(read->GetBackgroundExecution());
}
