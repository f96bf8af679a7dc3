#pragma once
// The screen framework: windows and panels known by string id. An id is also the content path of
// the screen's template ("Screens/WinUI"); the first use loads the template, builds it under the
// frame (inactive) and registers its screen component.
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/tween/tween.h"

namespace engine {

class UIFrame;

// Base of every screen controller.
class UIScreen : public Component {
  ENGINE_COMPONENT(UIScreen)
 public:
  float transitionTime = 0.2f;  // seconds of the animated show and hide (unscaled time)

  const std::string& screenId() const { return screenId_; }
  // Shown and not being hidden.
  bool isVisible() const { return visible_; }
  UIFrame* frame() const { return frame_.Get(); }

  // Runs each time the screen is shown, after the frame's own steps.
  virtual void OnOpen() {}

  // Frame internals.
  void ShowScreen(bool animate);
  void HideScreen(bool animate);

 private:
  friend class UIFrame;
  std::string screenId_;
  Ref<UIFrame> frame_;
  bool visible_ = false;
};

class UIPanel : public UIScreen {
  ENGINE_COMPONENT(UIPanel)
};

class UIWindow : public UIScreen {
  ENGINE_COMPONENT(UIWindow)
 public:
  // A popup opens over the other windows without hiding any of them.
  bool isPopup = false;
  // Windows of higher priority stay in front of those of lower priority.
  int priority = 0;
  // Hidden while another (not popup) window is open in front of it; back when that one closes.
  bool hideOnForegroundLost = false;

  // The window closes itself.
  void Close(bool animate = true);
};

// The one frame object of a scene: a canvas with a layer for panels and one for windows above it.
class UIFrame : public Component {
  ENGINE_COMPONENT(UIFrame)
 public:
  Ref<Transform> panelLayer;   // none: a child "Panels" is made
  Ref<Transform> windowLayer;  // none: a child "Windows" is made

  // The first frame created that still exists.
  static UIFrame* Instance();

  UIWindow* OpenWindow(const std::string& id);
  // Hides every panel (animated), then shows this one.
  UIPanel* ShowPanel(const std::string& id);
  void HidePanel(const std::string& id, bool animate = true);
  void HideAllPanels(bool animate = true);
  void CloseWindow(const std::string& id, bool animate = true);
  void CloseAllWindows(bool animate = true);

  // Loads and registers without showing; nullptr (logged, naming the id) when the template is
  // missing or has no screen component.
  UIScreen* Load(const std::string& id);
  // A registered screen, or nullptr.
  UIScreen* Find(const std::string& id) const;
  template <class T>
  T* Get(const std::string& id) const {
    return dynamic_cast<T*>(Find(id));
  }
  // Open windows, back to front.
  std::vector<UIWindow*> openWindows() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class UIWindow;
  void WindowClosed(UIWindow* w, bool animate);
  void Restack();
  std::map<std::string, Ref<UIScreen>> screens_;
  std::vector<Ref<UIWindow>> open_;  // open order
};

}  // namespace engine
