// The part every symbol-keyed record of the runtime shares: it keeps its
// symbol as a string, takes an object of another kind as none, and answers
// GetSymbol of its first interface.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

template <class... Interfaces>
class CQmrtSymbolRecord : public CZorBaseImpl<CZorObject, Interfaces...> {
public:
    void GetSymbol(CZorPtr<IZorString>& out) override { out = symbol_; }

protected:
    explicit CQmrtSymbolRecord(IZorBase* symbol) noexcept : symbol_(CZorPtr<IZorString>::Query(symbol)) {}
    ~CQmrtSymbolRecord() override = default;

    const CZorPtr<IZorString> symbol_;
};
