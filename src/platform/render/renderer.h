#pragma once
// The drawing backend: one SDL window or offscreen software surface, drawn once per frame through
// the cameras, then the overlays (UI, toasts, debug) in their order. With nothing open the frame's
// drawing step does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/runtime/math.h"
#include "platform/runtime/runtime.h"

namespace engine {

class Camera;
class Drawable;

class Renderer : public Module {
 public:
  static Renderer& Get();

  // A resizable window with an accelerated renderer (software when none), `width` x `height` or, when
  // that does not fit the display's usable area, the largest size of the same shape that does. False
  // on failure, with the reason in *error (logged when error is nullptr). SDL's video drivers that
  // show nothing ("offscreen", "dummy") are used only when SDL_VIDEODRIVER names one: without a
  // display a window fails instead of running unseen.
  bool OpenWindow(int width, int height, const std::string& title, std::string* error = nullptr);
  // A software surface of this size; needs no display (works under SDL_VIDEODRIVER=dummy).
  bool OpenOffscreen(int width, int height);
  void Close();
  bool IsOpen() const;
  bool isWindow() const;
  int width() const { return width_; }
  int height() const { return height_; }

  // Overlays draw after the world, by increasing order (then adding order). Returns an id.
  int AddOverlay(int order, std::function<void(DrawList&)> draw);
  void RemoveOverlay(int id);

  // Draws a frame now (also what the frame's drawing step does).
  void RenderNow();
  // Writes the last drawn frame as a PNG; false (logged) when nothing is open or writing fails.
  bool SaveScreenshot(const std::string& path);
  // Saves a screenshot right after frame `frame` (Time::frameCount()) is drawn, or after the first frame
  // drawn past it.
  void RequestScreenshot(const std::string& path, int64_t frame);
  // Draws the current state and saves the requested screenshot now, if it is still to come (a run that
  // ends before the frame it asked for, when that frame meant "the last one").
  void TakeRequestedScreenshotNow();
  // Whether the requested screenshot was written in this run (since the request).
  bool screenshotWritten() const { return shotWritten_; }
  // Draw only the frames a screenshot is taken of (headless runs): drawing holds no state from one
  // frame to the next, so the captured frame is drawn exactly as it would be otherwise.
  void SetDrawOnlyCaptures(bool on) { drawOnlyCaptures_ = on; }
  // A pixel of the last drawn frame, top-left origin; clear outside or when nothing is open.
  Color ReadPixel(int x, int y);
  // Frames drawn since opening.
  int64_t framesDrawn() const { return framesDrawn_; }
  // The last frame's draw list (tests).
  const DrawList& lastFrame() const { return list_; }

  // Module hooks.
  void Draw() override;
  void EndOfFrame() override;
  void OnReset() override;

  // Drawables register themselves while enabled and active.
  void Register(Drawable* d);
  void Unregister(Drawable* d);

  ~Renderer() override;

 private:
  Renderer();
  struct Backend;
  void BuildFrame();
  void Flush();
  bool ReadBack(std::vector<uint32_t>& rgba);

  std::unique_ptr<Backend> backend_;
  int width_ = 0;
  int height_ = 0;
  DrawList list_;
  struct Overlay {
    int id;
    int order;
    std::function<void(DrawList&)> draw;
  };
  std::vector<Overlay> overlays_;
  int nextOverlay_ = 1;
  std::vector<Drawable*> drawables_;
  std::string pendingShot_;
  int64_t pendingShotFrame_ = -1;
  bool shotWritten_ = false;
  bool drawOnlyCaptures_ = false;
  int64_t framesDrawn_ = 0;
};

}  // namespace engine
