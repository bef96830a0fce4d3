/*
 * Turns a failed return code into the caption and text of an error message. QmdeBuildErrorMessage
 * tries its cases in a fixed order. First come error ids with fixed wording. Next the compiler's
 * return-code interfaces are tried, then the data-service ids, and last a generic caption built
 * from the error id and the code's own text. The caller sets message.storage and
 * message.lineBreaks before the call. Storage is used to name the tree node where a compile error
 * lies, and lineBreaks chooses the separator between the parts of the compile text. Every text is
 * assembled in a string builder and frozen before it is stored.
 */
#include "desktop/Application/ErrorMessages.h"

#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "math/ac/Compiler/Error/AccErrorText.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "model/Interface/ModelErrors.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <iterator>

namespace {

constexpr uint64_t kErrModelCompile = 0x5425d9f3875df8d6;
constexpr uint64_t kErrAccuracyLimit = 0x32f1290412d267ae;
constexpr uint64_t kErrSourceStructure = 0x20001;
constexpr uint64_t kErrSelfTestRange = 0xba2f92dc87ce1e42;
constexpr uint64_t kErrUnknownTicker = 0x44f072f109749426;
constexpr uint64_t kErrSeriesConnection = 0xbbece113c373e564;
constexpr uint64_t kErrUnknownSeries = 0x60a8ac6bebb82cb4;
constexpr uint64_t kErrArchivalSeriesEmpty = 0x74346a3beda4fb80;
// The evaluation error uses the compiler's unknown-value error id.
constexpr uint64_t kErrEvaluation = ZorAcUnknownValueErrorId;

CZorPtr<IZorString> Frozen(XZorString::Builder& b)
{
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

// A null text appends nothing. Exactly GetLength units are copied.
void Append(XZorString::Builder& b, IZorString* text)
{
    if (text)
        XZorString::AppendLength(b, text->GetText(), text->GetLength());
}

// XZorString::Format replaces the builder's text; these append one number.
template <class Value>
void AppendFormatted(XZorString::Builder& b, const char16_t* format, Value value)
{
    // When formatting fails, nothing is appended and the text before it is kept. The widest value
    // the callers format, 16 hex digits together with its words, fits in 64 units.
    char16_t units[64];
    if (XZorString::FormatToBuffer(units, std::size(units), format, value) >= 0)
        XZorString::Append(b, units);
}

// "Execution Error" texts of the services: the fixed words, then the note in
// brackets when there is one that is not empty.
CZorPtr<IZorString> WithNote(const char16_t* words, IZorString* noteText, const char16_t* tail = nullptr)
{
    XZorString::Builder b;
    XZorString::FromText(b, words);
    // The caller passes null for an empty note. For example, WithNote(u"Unknown ticker symbol",
    // "XYZ") gives "Unknown ticker symbol (XYZ)".
    if (noteText) {
        XZorString::Append(b, u" (");
        Append(b, noteText);
        XZorString::Append(b, u")");
    }
    if (tail)
        XZorString::Append(b, tail);
    return Frozen(b);
}

CZorPtr<IZorString> CompileErrorText(IZorAccRc& acc, IZorStnStorage* storage, bool lineBreaks)
{
    const char16_t* separator = lineBreaks ? u"\r\n" : u", ";
    XZorString::Builder b;
    XZorString::New(b);
    CZorPtr<IZorString> message;
    acc.GetMessage(message);
    if (message) {
        Append(b, message.Get());
    } else {
        // A code the language has no words for: the desktop's own, else the
        // bare number.
        if (CZorPtr<IZorString> own = QmdeGetCompileErrorText(acc.GetCode()))
            Append(b, own.Get());
        else
            AppendFormatted(b, u"Error %u", acc.GetCode());
        CZorPtr<IZorString> name;
        acc.GetName(name);
        if (name) {
            XZorString::Append(b, u" (");
            Append(b, name.Get());
            XZorString::Append(b, u")");
        }
    }
    XZorString::Append(b, u".");

    CZorPtr<IZorBase> source;
    acc.GetSource(source);
    if (CZorPtr<IZorString> location = QmdeGetErrorLocationText(storage, source.Get())) {
        if (b->GetLength() != 0)
            XZorString::Append(b, separator);
        XZorString::Append(b, u"Location: ");
        Append(b, location.Get());
    }
    // A line of 0 counts as unknown and adds no line part.
    if (const uint64_t line = acc.GetLine()) {
        if (b->GetLength() != 0)
            XZorString::Append(b, separator);
        AppendFormatted(b, u"Line number: %I64u", line);
    }
    return Frozen(b);
}

// The text starts with "Execution error", followed by the code in hex when it is not zero. An
// extCode of 0x1F gives "Execution error 1F.", then the code's wording on a new line, then the
// note in brackets.
CZorPtr<IZorString> ExecutionErrorText(uint64_t extCode, IZorString* note)
{
    XZorString::Builder b;
    XZorString::FromText(b, u"Execution error");
    if (extCode != 0)
        AppendFormatted(b, u" %I64X.", extCode);
    // The compile table is searched with the low 32 bits of the code, so 0x100000005 looks up 5.
    // The runtime's table is asked only when the compile table has no words for the code.
    CZorPtr<IZorString> detail = QmdeGetCompileErrorText(static_cast<uint32_t>(extCode));
    if (!detail)
        detail = QmrtRuntimeErrorText(extCode);
    if (detail) {
        XZorString::Append(b, u"\r\n");
        Append(b, detail.Get());
        XZorString::Append(b, u".");
    }
    // An empty note still says that the code carried one.
    if (note) {
        XZorString::Append(b, u"\r\n(");
        Append(b, note);
        XZorString::Append(b, u")");
    }
    return Frozen(b);
}

// The node of the project tree whose node id equals the block.
CZorPtr<IZorStnKey> FindNodeById(IZorStnStorage& storage, IZorBase* block)
{
    // Without a project top there is nothing to search, and the source gets no location.
    CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(&storage);
    if (!top)
        return nullptr;
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::FindChildrenByClass(0, true, top.Get(), keys);
    const uint64_t count = keys ? keys->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        CZorPtr<IZorStnKey> key = CZorPtr<IZorStnKey>::Query(element);
        if (!key)
            continue;
        CZorPtr<IZorBase> object;
        // A key whose object cannot be fetched, because GetObject returns nonzero, is skipped.
        if (key->GetObject(object))
            continue;
        CZorPtr<IQmdeNodeId> node = CZorPtr<IQmdeNodeId>::Query(object);
        if (!node)
            continue;
        CZorPtr<IZorBlockInteger> id;
        node->GetNodeId(id);
        // Keys are scanned in the order they were collected, and the first node whose id compares
        // equal to the block is returned.
        if (id && ZorComparable::Compare(id.Get(), block) == 0)
            return key;
    }
    return nullptr;
}

} // namespace

// Three codes get the desktop's wording, and every other code goes to the compiler's table. A null
// result means there are no words, and every caller here checks for it.
CZorPtr<IZorString> QmdeGetCompileErrorText(uint32_t code)
{
    switch (code) {
    case ZorAccErrorCode::kUnknownValue:
        return XZorString::Of(u"No data available");
    case QmcxCodeVariableRedefinition:
        return XZorString::Of(u"Variable redefinition");
    case QmcxCodeFutureData:
        return XZorString::Of(u"Attempt to access data from the future");
    default:
        return ZorAccErrorText(code);
    }
}

CZorPtr<IZorString> QmdeGetErrorLocationText(IZorStnStorage* storage, IZorBase* source)
{
    // With no storage or no source the location part is simply omitted.
    if (!storage || !source)
        return nullptr;
    CZorPtr<IZorStnKey> key;
    // A text source is looked up as the key's text, and an integer block by node id. A source of
    // any other kind gets no location.
    if (auto keyText = CZorPtr<IZorString>::Query(source)) {
        storage->FindKeyByText(key, keyText->GetText());
    } else if (CZorPtr<IZorBlockInteger>::Query(source)) {
        // A run names a model's sources by node id: it compiled a copy of the
        // tree whose keys are not the project tree's.
        key = FindNodeById(*storage, source);
    }
    if (!key)
        return nullptr;
    return XQmdeTreeNodeControl::GetNodeLabelText(key.Get());
}

void QmdeBuildErrorMessage(QmdeErrorMessage& message, IZorRc* rc)
{
    // A null code is traced, and the message keeps whatever it held before the call.
    if (!rc) {
        ZOR_TRACE();
        return;
    }
    const uint64_t errorId = rc->GetErrorId();
    uint64_t extCode = 0;
    CZorPtr<IZorString> note;
    // Only codes that expose IZorRcEx carry an extended code and a note. For all others extCode
    // stays 0 and note stays null.
    if (auto ex = CZorPtr<IZorRcEx>::Query(rc)) {
        extCode = ex->GetExtCode();
        ex->GetNote(note);
    }
    // Only the bracketed service texts drop an empty note. The raw note is still used by the
    // evaluation and file-not-found cases.
    CZorPtr<IZorString> noteText = note && note->GetLength() != 0 ? note : nullptr;

    auto set = [&message](const char16_t* caption, CZorPtr<IZorString> text) {
        message.caption = XZorString::Of(caption);
        message.text = std::move(text);
    };

    // These error ids get fixed wording before any interface-specific handling is tried.
    switch (errorId) {
    case ZorErrCancelled:
        return set(u"Cancelled", XZorString::Of(u"Execution had been terminated per user request"));
    case kErrAccuracyLimit:
        return set(u"Optimization Failed", XZorString::Of(u"Numerical accuracy limit had been reached.\r\n"));
    case kErrSourceStructure:
        return set(u"Source structure error", XZorString::Of(u"Circular reference"));
    case kErrSelfTestRange:
        // extCode 1 means overflow and 2 means lost precision. Any other value gets the general
        // out-of-range text.
        return set(u"Self Test Out of Range Error",
                   XZorString::Of(extCode == 1   ? u"Simulated stock price values are too large causing numerical "
                                         u"calculations to overflow."
                        : extCode == 2 ? u"Simulated stock price values are too low. Numerical calculation "
                                         u"precision is lost."
                                       : u"Simulated stock price values are out of range."));
    // The caption set here is overwritten by whichever later case finally handles the code.
    case kErrModelCompile:
        // Without words for its code the model error falls through to the
        // general rules below.
        message.caption = XZorString::Of(u"Compilation Error");
        if (extCode != 0) {
            if (CZorPtr<IZorString> text = QmdeGetCompileErrorText(static_cast<uint32_t>(extCode))) {
                message.text = std::move(text);
                return;
            }
        }
        break;
    default:
        break;
    }

    if (auto acc = CZorPtr<IZorAccRc>::Query(rc)) {
        XZorString::Builder caption;
        XZorString::New(caption);
        // Only the low 16 bits of the code are shown in the caption, so code 0x12345 gives
        // "Compilation Error 2345".
        XZorString::Format(caption, u"Compilation Error %I64X", uint64_t{acc->GetCode() & 0xffffu});
        message.caption = Frozen(caption);
        message.text = CompileErrorText(*acc, message.storage.Get(), message.lineBreaks);
        return;
    }
    // A link failure shows its own text, ending with a period.
    if (auto link = CZorPtr<IZorAccLinkRc>::Query(rc)) {
        CZorPtr<IZorString> own;
        link->ToText(own);
        XZorString::Builder b;
        XZorString::New(b);
        Append(b, own.Get());
        XZorString::Append(b, u".");
        return set(u"Undefined Symbol Error", Frozen(b));
    }

    // This switch is reached only by codes that are neither compiler nor link return codes.
    switch (errorId) {
    case kErrUnknownTicker:
        return set(u"Execution Error", WithNote(u"Unknown ticker symbol", noteText.Get()));
    case kErrSeriesConnection:
        return set(u"Execution Error",
                   WithNote(u"Communications failed with Federal Reserve Economic Data server", noteText.Get()));
    case kErrUnknownSeries:
        return set(u"Execution Error",
                   WithNote(u"Unknown Federal Reserve Economic Data series symbol", noteText.Get()));
    case kErrArchivalSeriesEmpty:
        return set(u"Execution Error",
                   WithNote(u"Federal Reserve Economic Data series symbol", noteText.Get(),
                            u" data not found.\r\n"
                            u"The series does not exist in Archival but may exist in Current.\r\n"
                            u"Add UsMarket.EconomicData( ..., Archival: false ) argument."));
    case kErrEvaluation:
        // An evaluation error without an extended code falls through to the generic caption.
        if (CZorPtr<IZorRcEx>::Query(rc))
            return set(u"Execution Error", ExecutionErrorText(extCode, note.Get()));
        break;
    case ZorErrFileNotFound:
        // The text is the raw note, so it may be empty or null.
        return set(u"File not found", note);
    default:
        break;
    }

    // The generic case: the caption is the error id in hex, for example "Error 0x2A", and the text
    // is the code's own description.
    XZorString::Builder caption;
    XZorString::New(caption);
    XZorString::Format(caption, u"Error 0x%I64X", errorId);
    message.caption = Frozen(caption);
    CZorPtr<IZorString> own;
    rc->ToText(own);
    message.text = std::move(own);
}
