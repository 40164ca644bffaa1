#include "gui/StepLabels.h"

#include <utility>

namespace tess {

int stepLabel(RunStep step, SetsSource source) {
    static constexpr std::pair<RunStep, int> labels[] = {
        {RunStep::Run, 110},
        {RunStep::ReachOffice, 116},
        {RunStep::CreateDesktop, 118},
        {RunStep::Load, 120},
        {RunStep::CreateDispatcher, 122},
        {RunStep::GetController, 124},
        {RunStep::GetFrame, 126},
        {RunStep::Pause, 128},
        {RunStep::OutputPath, 226},
        {RunStep::CreateTemporary, 228},
        {RunStep::StoreUrl, 232},
        {RunStep::Store, 234},
        {RunStep::Close, 236},
        {RunStep::MoveOver, 240},
        {RunStep::Release, 242},
    };
    if (step == RunStep::Replace)
        return source == SetsSource::SetsList ? 218 : 172;
    for (const auto& [known, label] : labels)
        if (known == step)
            return label;
    return 0;
}

} // namespace tess
