/*
 * Gives each trading-branch node its property object; the checks below stop the build if a class's
 * loader id differs from its class id.
 */
#include "desktop/Nodes/Trading/TradingNode.h"

#include "core/common/Serialization/ClassLoader.h"
#include "desktop/Nodes/Trading/TradingProperty.h"

static_assert(CZorClassLoader<CQmdeNodeTrading>::kClassId == kQmdeNodeTradingLoaderId);
static_assert(CZorClassLoader<CQmdeNodePort>::kClassId == kQmdeNodePortLoaderId);

void CQmdeNodeTrading::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    // Each call makes a new property over this node, handed out through out.
    out = CQmdeNodeTradingProperty::Create(this);
}

void CQmdeNodePort::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodePortProperty::Create(this);
}
