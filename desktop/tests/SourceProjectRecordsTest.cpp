/*
 * Tests how source and project nodes are read from their stored records. StoredElementsAreChecked
 * joins a class id with hand-built element records and checks, for each element list, whether
 * ReadNode loads a node, what text field that node reports and whether it keeps the id.
 * NodesRoundTripWithIdLabelAndFields writes real nodes with RecordOf and reads them back through
 * the same kind of registry. It compares kind, id, label, source text or description, and whether
 * a first child key survives. The fixture is a leak-checking test.
 */
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/tests/NodeRecords.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;
using zor_binstd_test::Joined;

namespace {

class SourceProjectRecordsTest : public ZorLeakCheckTest {};

std::optional<std::u16string> OptionalTextOf(const CZorPtr<IZorString>& text)
{
    // A null string becomes nullopt, so a missing text and an empty one compare as different.
    return text ? std::optional(ZorTestText(text)) : std::nullopt;
}

} // namespace

TEST_F(SourceProjectRecordsTest, StoredElementsAreChecked)
{
    const auto registry = NodeRegistry<CQmdeNodeSource, CQmdeNodeProject>();
    // Every row uses this same eight-word id block, which is why each loaded node is checked
    // against the words 1 to 8.
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector label = RecordOf(XZorString::Of(u"L").Get());
    const ByteVector text = RecordOf(XZorString::Of(u"x = 1").Get());
    const ByteVector null = Bytes().Null().bytes;
    const ByteVector integer = Bytes().Integer(5).bytes;
    const ByteVector bag = RecordOf(nullptr);
    const ByteVector five = Bytes().U64(5).bytes;

    struct Row {
        const char* what;
        uint64_t classId;
        std::vector<ByteVector> elements;
        bool loads;
        // The source's text or the project's description.
        std::optional<std::u16string> field = std::nullopt;
    };
    // A source reads as label, id, null, text, bag. A project has a second null and the U64 5
    // before its description. Null or integer text makes a source fail. A null or integer
    // description still lets a project load, with no description (field stays nullopt). A project
    // cut short after its second null does not load.
    const Row rows[] = {
        {"source", CQmdeNodeSource::kClassId, {label, id, null, text, bag}, true, u"x = 1"},
        {"source with null text", CQmdeNodeSource::kClassId, {label, id, null, null, bag}, false},
        {"source with integer text", CQmdeNodeSource::kClassId, {label, id, null, integer, bag}, false},
        {"project", CQmdeNodeProject::kClassId, {label, id, null, null, five, text, bag}, true, u"x = 1"},
        {"project without description", CQmdeNodeProject::kClassId, {label, id, null, null, five, null, bag}, true},
        {"project with integer description", CQmdeNodeProject::kClassId, {label, id, null, null, five, integer, bag},
         true},
        {"project without reserved word", CQmdeNodeProject::kClassId, {label, id, null, null}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        CZorPtr<IZorUiExpTreeNode> node;
        const auto rc = ReadNode(Joined(row.classId, row.elements), registry.Get(), node);
        // A row that must not load needs a failure code and no node. Only the source rows also pin
        // that code to ZorErrBadData.
        if (!row.loads) {
            ASSERT_TRUE(rc);
            EXPECT_FALSE(node);
            // A missing reserved word is the stream's own failure.
            if (row.classId == CQmdeNodeSource::kClassId) {
                EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
            }
            continue;
        }
        // An unexpected failure prints the return code's text.
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        ASSERT_TRUE(node);
        CZorPtr<IZorString> field;
        // Sources report their source text. Any other node is queried as a project for its
        // description.
        if (const auto source = CZorPtr<IQmdeNodeSource>::Query(node))
            source->GetSourceText(field);
        else
            CZorPtr<IQmdeNodeProject>::Query(node)->GetDescription(field);
        EXPECT_EQ(OptionalTextOf(field), row.field);
        EXPECT_EQ(IdOf(node.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST_F(SourceProjectRecordsTest, NodesRoundTripWithIdLabelAndFields)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> child;
    ASSERT_FALSE(storage->NewKey(child));
    // The registry is given the child key, the same one the project names as its first child.
    const auto registry = NodeRegistry<CQmdeNodeSource, CQmdeNodeProject>({child.Get()});

    // The source text holds a CR LF pair and a tab, which must come back unchanged.
    const auto source = ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(u"Prices").Get(),
                                                XZorString::Of(u"a\r\n\tb").Get());
    const auto project = ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(),
                                                  XZorString::Of(u"line 1\r\nline 2").Get());
    project->SetFirstChildKey(child.Get());
    // This project has a null description and must read back with none, not with an empty one.
    const auto empty = ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"P").Get(), nullptr);

    struct Row {
        const char* what;
        CZorPtr<IZorUiExpTreeNode> node;
        std::u16string label;
        std::optional<std::u16string> field;
    };
    const Row rows[] = {
        {"source", CZorPtr<IZorUiExpTreeNode>(source.Get()), u"Prices", u"a\r\n\tb"},
        {"project", CZorPtr<IZorUiExpTreeNode>(project.Get()), u"Project1", u"line 1\r\nline 2"},
        {"project without description", CZorPtr<IZorUiExpTreeNode>(empty.Get()), u"P", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CZorPtr<IZorUiExpTreeNode> read;
        ASSERT_FALSE(ReadNode(RecordOf(row.node.Get()), registry.Get(), read));
        ASSERT_TRUE(read);
        // A written source must read back as a source, and a project as a non-source.
        EXPECT_EQ(bool(CZorPtr<IQmdeNodeSource>::Query(read)), bool(CZorPtr<IQmdeNodeSource>::Query(row.node)));
        EXPECT_EQ(IdOf(read.Get()), IdOf(row.node.Get()));
        CZorPtr<IZorString> text;
        read->GetText(text);
        EXPECT_EQ(ZorTestText(text), row.label);
        if (const auto readSource = CZorPtr<IQmdeNodeSource>::Query(read))
            readSource->GetSourceText(text);
        else
            CZorPtr<IQmdeNodeProject>::Query(read)->GetDescription(text);
        EXPECT_EQ(OptionalTextOf(text), row.field);
        CZorPtr<IZorStnKey> firstChild;
        read->GetFirstChildKey(firstChild);
        // Only the project given the child key reads back a first child. The source and the
        // project without description have none.
        EXPECT_EQ(bool(firstChild), row.node.Get() == static_cast<IZorUiExpTreeNode*>(project.Get()));
    }
    storage->Clear();
}
