#pragma once
// The flow chart's scene; call RegisterChartContent() once at start-up, before the first scene
// loads. The chart is opened by adding ChartScene::kSceneName over the title.

namespace game {

void RegisterChartContent();

}  // namespace game
