// The special source node's interfaces: the node, which keeps a kind id and
// that kind's settings bag, and the kind's tab object, which edits those
// settings on a panel and turns them into formula text.
//
// Each kind lives in its own files under desktop/Nodes/Special/Kinds/ and is
// entered in the kind table of SpecialClassFactory.cpp.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;
struct IZorCompatibleParams;

// A kind id is also the class id of the kind's tab class.
inline constexpr uint64_t kQmdeSpecialKindSymbols = 0x861c58ad5f18f0f2;
inline constexpr uint64_t kQmdeSpecialKindHistoricalDates = 0x2e1b5ea19ebdd139;
inline constexpr uint64_t kQmdeSpecialKindInterestRate = 0x2aa0030d9efc5a8b;
inline constexpr uint64_t kQmdeSpecialKindPriceTimeSeries = 0x25939f9ddc649348;
inline constexpr uint64_t kQmdeSpecialKindDatabase = 0x0eb589421b6e24af;
inline constexpr uint64_t kQmdeSpecialKindVolatility = 0x058f2a57dd8288b0;

// The kinds' panel templates.
inline constexpr uint16_t kQmdeSpecialDialogSymbols = 29029;
inline constexpr uint16_t kQmdeSpecialDialogHistoricalDates = 29030;
inline constexpr uint16_t kQmdeSpecialDialogInterestRate = 29031;
inline constexpr uint16_t kQmdeSpecialDialogPriceTimeSeries = 29032;
inline constexpr uint16_t kQmdeSpecialDialogDatabase = 29033;
inline constexpr uint16_t kQmdeSpecialDialogVolatility = 29034;

inline constexpr uint64_t kQmdeNodeSpecialClassId = 0x1ed01a5afae5bc61;
inline constexpr uint64_t kQmdeNodeSpecialLoaderId = 0x1ed01a5b416c3251;

struct IQmdeNodeSpecial : IZorBase {
    ZOR_INTERFACE(IQmdeNodeSpecial, IZorBase, 0x2341f72024896384)

    // 0 only for a node read from a record without its bag.
    virtual uint64_t GetKind() = 0;
    // Null when the node has none.
    virtual void GetSettings(CZorPtr<IZorCompatibleParams>& out) = 0;
};

struct IQmdeNodeSpecialTab : IZorBase {
    ZOR_INTERFACE(IQmdeNodeSpecialTab, IZorBase, 0x451d1d162182905c)

    // The kind's name: a new node's label and the tab's title.
    virtual void GetDefaultName(CZorPtr<IZorString>& out) = 0;
    // The formula text of the current settings: those on the panel while the
    // tab has one, otherwise those it was made with.
    virtual void GetSourceText(CZorPtr<IZorString>& out) = 0;
    // A new bag holding the current settings.
    virtual void GetSettings(CZorPtr<IZorCompatibleParams>& out) = 0;
};
