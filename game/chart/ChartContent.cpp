/*
 * Passes registration on to ChartScene, so callers need not include it.
 */
#include "game/chart/ChartContent.h"

#include "game/chart/ChartScene.h"

namespace game {

void RegisterChartContent() { ChartScene::Register(); }

}  // namespace game
