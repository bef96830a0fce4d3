#include "desktop/Nodes/Model/ModelNode.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "core/common/Object/Tracer.h"

bool CQmdeNodeModel::AreResultsCurrent(uint8_t, bool* needsOptimization)
{
    ZOR_TRACE();
    if (needsOptimization)
        *needsOptimization = true;
    return false;
}

void CQmdeNodeModel::GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index)
{
    ZOR_TRACE();
    model.Reset();
    index.Reset();
}

CZorPtr<IZorRc> CQmdeNodeModel::BuildModelInput(uint8_t, CZorPtr<IQmrtAtomicInput>& out)
{
    ZOR_TRACE();
    out.Reset();
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeModel::GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out)
{
    ZOR_TRACE();
    out.Reset();
    return nullptr;
}

void CQmdeNodeModel::GetResultsError(CZorPtr<IZorRc>& out)
{
    ZOR_TRACE();
    out.Reset();
}

void CQmdeNodeModel::ShowModelErrors()
{
    ZOR_TRACE();
}

uint64_t CQmdeNodeModel::GetOverlayImage(uint64_t)
{
    ZOR_TRACE();
    return 0;
}
