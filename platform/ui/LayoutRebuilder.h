#pragma once
// Runs the layout of every active layout group and size fitter, deepest objects first, then
// keeps every scroll view's content in bounds. The frame loop does this before pointer dispatch
// and before drawing; call it directly after building widgets to read their final rectangles.
//
// A call does one pass, and none while the last pass moved nothing and nothing has changed since
// (engine::SceneChanges::layout), so a standing screen costs nothing here.

namespace ui {

class LayoutRebuilder {
public:
    static void RebuildAll();
};

}  // namespace ui
