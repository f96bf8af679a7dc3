/*
 * Builds screens from templates by string id and shows or hides them by fading a CanvasGroup.
 * OpenWindow and ShowPanel first go through Load, which hands back the registered screen or builds
 * one, and then end in ShowScreen; closing ends in HideScreen. screens_ keeps a screen after it is
 * hidden, so opening it again reuses the object, while open_ lists just the windows now open.
 * Which window is in front follows from sibling order, which Restack derives from priority and
 * open order.
 */
#include "platform/ui/screen_frame.h"

#include <algorithm>

#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"
#include "platform/ui/element.h"
#include "platform/ui/ui_system.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIScreen, Component, transitionTime)
ENGINE_DEFINE_COMPONENT(UIPanel, UIScreen)
ENGINE_DEFINE_COMPONENT(UIWindow, UIScreen, isPopup, priority, hideOnForegroundLost)
ENGINE_DEFINE_COMPONENT(UIFrame, Component, panelLayer, windowLayer)

namespace {
// Made on first use. A reference goes null when its frame is destroyed, so both users purge null
// entries as they go.
std::vector<Ref<UIFrame>>& Frames() {
  static std::vector<Ref<UIFrame>> frames;
  return frames;
}

// Adds the group when the screen has none, so showing and hiding have an alpha to drive.
CanvasGroup& GroupOf(UIScreen& s) {
  auto* g = s.GetComponent<CanvasGroup>();
  return g ? *g : *s.gameObject().AddComponent<CanvasGroup>();
}
}  // namespace

// ---- Screens


void UIScreen::ShowScreen(bool animate) {
  CanvasGroup& g = GroupOf(*this);
  // The group is the tween's target, so this stops a show or hide still running; otherwise two
  // tweens would write the same alpha.
  Tweens::Kill(&g);
  visible_ = true;
  g.blocksRaycasts = true;
  gameObject().SetActive(true);
  if (animate && transitionTime > 0) {
    // The fade in starts from zero even when it interrupts a hide that had only got down to 0.6.
    g.alpha = 0;
    Tweens::To([&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, 1.0f, transitionTime)
        .SetTarget(&g)
        .SetUpdate(true)
        .SetEase(Ease::OutQuad);
  } else {
    g.alpha = 1;
  }
  // Laid out at once, so the screen's own steps read the places its template gives.
  UiSystem::Get().Layout();
  // With animation the alpha is still 0 here: OnOpen runs at the start of the fade, not at its
  // end.
  OnOpen();
}

void UIScreen::HideScreen(bool animate) {
  // Cleared before the fade, so isVisible() is false all through it and the completion callback
  // can tell whether the screen was shown again.
  visible_ = false;
  CanvasGroup& g = GroupOf(*this);
  Tweens::Kill(&g);
  g.blocksRaycasts = false;  // a screen on its way out takes no more presses
  if (!gameObject().activeSelf()) return;
  if (animate && transitionTime > 0) {
    GameObject* go = &gameObject();
    // The reference turns null if the screen is destroyed during the fade, and go is touched only
    // after that test passes.
    Ref<UIScreen> self(this);
    Tweens::To([&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, 0.0f, transitionTime)
        .SetTarget(&g)
        .SetUpdate(true)
        .SetEase(Ease::OutQuad)
        .OnComplete([go, self] {
          if (self && !self->visible_) go->SetActive(false);
        });
  } else {
    gameObject().SetActive(false);
  }
}

void UIWindow::Close(bool animate) {
  // Going through the frame takes the window off open_ and brings back the windows it covered; a
  // window without a frame just hides.
  if (UIFrame* f = frame()) f->WindowClosed(this, animate);
  else HideScreen(animate);
}

// ---- Frame

UIFrame* UIFrame::Instance() {
  auto& fs = Frames();
  std::erase_if(fs, [](const Ref<UIFrame>& f) { return !f; });
  return fs.empty() ? nullptr : fs.front().Get();
}

void UIFrame::Awake() {
  Frames().push_back(this);
  if (!GetComponent<Canvas>()) gameObject().AddComponent<Canvas>();
  // Uses the child of that name, or makes one whose anchors at 0 and 1 with no size delta stretch
  // it over the whole frame.
  auto layer = [this](const char* name) {
    Transform* t = transform().Find(name);
    if (!t) {
      GameObject* go = GameObject::Create(name, &transform());
      auto* rt = go->AddComponent<RectTransform>();
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->sizeDelta = {0, 0};
      t = &go->transform();
    }
    return t;
  };
  if (!panelLayer) panelLayer = layer("Panels");
  if (!windowLayer) windowLayer = layer("Windows");
  // Later siblings draw later, so windows stay above panels.
  windowLayer->SetAsLastSibling();
}

void UIFrame::OnDestroy() {
  std::erase_if(Frames(), [this](const Ref<UIFrame>& f) { return !f || f.Get() == this; });
}

UIScreen* UIFrame::Find(const std::string& id) const {
  // A destroyed screen leaves its entry behind with a null reference, so it reads as not found and
  // Load builds it anew over the same key.
  auto it = screens_.find(id);
  return it == screens_.end() ? nullptr : it->second.Get();
}

UIScreen* UIFrame::Load(const std::string& id) {
  if (UIScreen* s = Find(id)) return s;
  auto tmpl = Resources::Load<Template>(id);
  if (!tmpl) {
    LogError("UIFrame: no screen template \"" + id + "\"");
    return nullptr;
  }
  Transform* layer = panelLayer ? panelLayer.Get() : &transform();
  // Built under an inactive holder so that the new screen is never enabled before it is shown.
  GameObject* holder = GameObject::Create("holder", layer);
  holder->SetActive(false);
  GameObject* go = Instantiate(*tmpl, &holder->transform());
  if (!go) {
    Destroy(holder);
    LogError("UIFrame: screen template \"" + id + "\" could not be built");
    return nullptr;
  }
  // Switched off itself before it leaves the inactive holder; otherwise moving it under an active
  // layer would enable it.
  go->SetActive(false);
  UIScreen* s = go->GetComponent<UIScreen>();
  if (!s) {
    LogError("UIFrame: screen template \"" + id + "\" has no screen component");
    // The screen is still a child of the holder and goes with it.
    Destroy(holder);
    return nullptr;
  }
  bool ownRect = false;
  // The template is asked, not the built object, so a rect that the object has but its template
  // doesn't list is still stretched below.
  for (auto& c : tmpl->root.components) ownRect = ownRect || c.type == &RectTransform::StaticType();
  if (!ownRect) {
    // A screen without a rect of its own covers the whole frame.
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
  }
  Transform* target = dynamic_cast<UIWindow*>(s) && windowLayer ? windowLayer.Get() : layer;
  go->transform().SetParent(target, false);
  Destroy(holder);
  s->screenId_ = id;
  s->frame_ = this;
  // Registered last, so a failed build leaves no entry and the next call tries again.
  screens_[id] = s;
  return s;
}

UIWindow* UIFrame::OpenWindow(const std::string& id) {
  UIScreen* s = Load(id);
  auto* w = dynamic_cast<UIWindow*>(s);
  if (!w) {
    if (s) LogError("UIFrame: \"" + id + "\" is not a window");
    return nullptr;
  }
  // Reopening moves the window to the end instead of listing it twice. Null references go too,
  // which lets the loop below use each entry unchecked.
  std::erase_if(open_, [w](const Ref<UIWindow>& r) { return !r || r.Get() == w; });
  // Windows hidden here stay in open_, which is how WindowClosed finds them again.
  if (!w->isPopup)
    for (auto& r : open_)
      if (r->hideOnForegroundLost && r->isVisible()) r->HideScreen(true);
  open_.push_back(w);
  // Done before ShowScreen, whose layout then already has the final order.
  Restack();
  w->ShowScreen(true);
  return w;
}

void UIFrame::Restack() {
  std::vector<UIWindow*> order;
  for (auto& r : open_)
    if (r) order.push_back(r.Get());
  // Stable, so equal priorities keep their open order. Opening A (0), B (5) and C (0) gives A, C,
  // B; moving each to the end in turn leaves B in front.
  std::stable_sort(order.begin(), order.end(), [](UIWindow* a, UIWindow* b) { return a->priority < b->priority; });
  for (UIWindow* w : order) w->transform().SetAsLastSibling();
}

void UIFrame::WindowClosed(UIWindow* w, bool animate) {
  bool wasOpen = false;
  std::erase_if(open_, [&](const Ref<UIWindow>& r) {
    if (r.Get() == w) wasOpen = true;
    return !r || r.Get() == w;
  });
  w->HideScreen(animate);
  // A popup hid nothing when it opened, so there is nothing to bring back.
  if (!wasOpen || w->isPopup) return;
  // The windows it covered come back, down to the next full window.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    UIWindow* below = it->Get();
    if (below->hideOnForegroundLost && !below->isVisible()) below->ShowScreen(true);
    if (!below->isPopup) break;
  }
}

void UIFrame::CloseWindow(const std::string& id, bool animate) {
  if (auto* w = dynamic_cast<UIWindow*>(Find(id))) WindowClosed(w, animate);
}

void UIFrame::CloseAllWindows(bool animate) {
  // Hides directly rather than through WindowClosed, so closing one window doesn't bring back
  // another that is about to close too.
  auto open = open_;
  open_.clear();
  for (auto& r : open)
    if (r) r->HideScreen(animate);
}

UIPanel* UIFrame::ShowPanel(const std::string& id) {
  UIScreen* s = Load(id);
  auto* p = dynamic_cast<UIPanel*>(s);
  if (!p) {
    if (s) LogError("UIFrame: \"" + id + "\" is not a panel");
    return nullptr;
  }
  // The requested panel is skipped so it isn't faded out first. If it was already visible it still
  // runs ShowScreen again, with a new fade and another OnOpen.
  for (auto& [key, r] : screens_)
    if (auto* other = dynamic_cast<UIPanel*>(r.Get()); other && other != p && other->isVisible())
      other->HideScreen(true);
  p->ShowScreen(true);
  return p;
}

void UIFrame::HidePanel(const std::string& id, bool animate) {
  // An unknown id, or one that isn't a panel, does nothing and logs nothing.
  if (auto* p = dynamic_cast<UIPanel*>(Find(id))) p->HideScreen(animate);
}

void UIFrame::HideAllPanels(bool animate) {
  for (auto& [key, r] : screens_)
    if (auto* p = dynamic_cast<UIPanel*>(r.Get()); p && p->isVisible()) p->HideScreen(animate);
}

std::vector<UIWindow*> UIFrame::openWindows() const {
  std::vector<UIWindow*> out;
  for (auto& r : open_)
    if (r) out.push_back(r.Get());
  return out;
}

}  // namespace engine
