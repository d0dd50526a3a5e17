#pragma once
// A camera as the game sees it: a viewport (fractions of the screen, origin bottom-left as the
// camera components expect), a background colour and an orthographic size. The renderer runs
// the pre-cull callbacks of every active camera before it draws a frame.

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

namespace ui {

class Camera;

// Components on a camera's object that want to act just before that camera draws.
class IPreCullHandler {
public:
    virtual ~IPreCullHandler() = default;
    virtual void OnPreCull() = 0;
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public engine::Component {
public:
    Camera();
    ~Camera() override;

    // Viewport in screen fractions (x, y from the bottom-left, width, height).
    const Rect& rect() const { return rect_; }
    void rect(const Rect& value) { rect_ = value; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void backgroundColor(const Color& value) { backgroundColor_ = value; }
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float value) { orthographicSize_ = value; }
    bool orthographic() const { return orthographic_; }
    void orthographic(bool value) { orthographic_ = value; }
    float depth() const { return depth_; }
    void depth(float value) { depth_ = value; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClearFlags value) { clearFlags_ = value; }

    // A clear of the screen area under the current viewport, asked for during pre-cull (the
    // letterbox component paints its bars this way); the renderer takes and performs them.
    struct ClearRequest {
        Rect viewport;
        Color color;
    };
    void Clear(const Color& color) { clears_.push_back({rect_, color}); }
    std::vector<ClearRequest> TakeClearRequests();

    // The first active, enabled camera (creation order), or nullptr.
    static Camera* main();
    // Active, enabled cameras by depth (ties: creation order).
    static std::vector<Camera*> allCameras();

    // Runs for every camera about to draw, before its own object's handlers. Returns an id.
    static int AddPreCullCallback(std::function<void(Camera&)> callback);
    static void RemovePreCullCallback(int id);
    // Called by the renderer: the callbacks, then every active, enabled IPreCullHandler on this
    // camera's object. An exception is logged and the others still run.
    void RunPreCull();
    // RunPreCull for allCameras() in order.
    static void RunPreCullAll();

    // The screen pixels a viewport covers on a screen of the given size (y downwards, edges
    // rounded to whole pixels). The renderer clears these and the canvases fit into them, so
    // what is drawn and where a press lands follow the same rectangle.
    static Rect PixelRect(const Rect& viewport, int screenWidth, int screenHeight);
    // PixelRect of the main camera's viewport on ui::Screen; the whole screen when no camera is
    // there.
    static Rect MainViewportPixels();

private:
    Rect rect_{0, 0, 1, 1};
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 0.0f};
    float orthographicSize_ = 5;
    bool orthographic_ = true;
    float depth_ = 0;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    std::vector<ClearRequest> clears_;
};

}  // namespace ui
