/*
 * Shows a vertical list while keeping views only for the rows that cross the viewport. ReloadData
 * asks the delegate for the row count and heights and turns them into offsets; scrolling then runs
 * UpdateVisible, which moves the content, recycles views that left and asks the delegate for
 * missing ones. The delegate can take those from GetCellView, which draws on pool_ before it
 * copies the template. Heights are read only in ReloadData, so it must run after SetDelegate and
 * after any change in the data.
 */
#include "platform/ui/scroll_list.h"

#include <algorithm>

#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(ScrollCellView, Component)
ENGINE_DEFINE_COMPONENT(ScrollList, Component, content, spacing, scrollSensitivity)

void ScrollList::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  if (!GetComponent<RectMask>()) gameObject().AddComponent<RectMask>();
  if (!content) {
    Transform* t = transform().Find("Content");
    if (!t) t = &GameObject::Create("Content", &transform())->transform();
    auto* rt = t->gameObject().GetComponent<RectTransform>();
    content = rt ? rt : t->gameObject().AddComponent<RectTransform>();
  }
  RectTransform& c = *content;
  // Anchored to the top edge at full width with the pivot on top, so a taller content grows
  // downwards.
  c.anchorMin = {0, 1};
  c.anchorMax = {1, 1};
  c.pivot = {0.5f, 1};
}

void ScrollList::SetDelegate(IScrollListDelegate* d) {
  delegate_ = d;
  // A delegate that is also an Object gets a weak handle on its life, so Delegate() can return
  // null once it is gone. Any other delegate gives no such sign and must outlive the list or be
  // unset with SetDelegate(nullptr).
  auto* o = dynamic_cast<Object*>(d);
  delegateHasLife_ = o != nullptr;
  delegateLife_ = o ? std::weak_ptr<char>(o->Life()) : std::weak_ptr<char>();
}

IScrollListDelegate* ScrollList::Delegate() const {
  if (delegateHasLife_ && delegateLife_.expired()) return nullptr;
  return delegate_;
}

float ScrollList::ViewportHeight() const {
  auto* rt = GetComponent<RectTransform>();
  return rt ? rt->size().y : 0;
}

// Zero when the rows fit: content of 140 in a viewport of 100 scrolls by 40, content of 80 not at
// all.
float ScrollList::scrollSize() const { return std::max(0.0f, contentHeight_ - ViewportHeight()); }

ScrollCellView* ScrollList::GetCellView(ScrollCellView& cellTemplate) {
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    ScrollCellView* v = it->Get();
    // Matched by the template's address, so rows of different kinds never swap views. A reused
    // view comes back inactive and with its old contents, which the delegate has to fill in again.
    if (v && v->template_ == &cellTemplate) {
      pool_.erase(it);
      return v;
    }
  }
  std::erase_if(pool_, [](const Ref<ScrollCellView>& r) { return !r; });
  Transform* parent = content ? &content->transform() : &transform();
  ScrollCellView* v = Instantiate(cellTemplate, parent);
  if (!v) return nullptr;
  v->template_ = &cellTemplate;
  return v;
}

void ScrollList::Recycle(ScrollCellView* v) {
  v->gameObject().SetActive(false);
  v->dataIndex = -1;
  pool_.push_back(v);
}

void ScrollList::ReloadData(float factor) {
  // All views go back to the pool first, so the reloaded rows can reuse them.
  for (auto& [row, ref] : active_)
    if (ref) Recycle(ref.Get());
  active_.clear();
  sizes_.clear();
  offsets_.clear();
  contentHeight_ = 0;
  if (IScrollListDelegate* d = Delegate()) {
    int n = std::max(0, d->GetNumberOfCells(*this));
    float y = 0;
    for (int i = 0; i < n; i++) {
      float s = std::max(0.0f, d->GetCellViewSize(*this, i));
      sizes_.push_back(s);
      offsets_.push_back(y);
      // Spacing goes between rows, not after the last. Three rows of 40 with spacing 10 get
      // offsets 0, 50 and 100 and a content height of 140.
      y += s + (i + 1 < n ? spacing : 0);
    }
    contentHeight_ = y;
  }
  if (content) content->sizeDelta = {0, contentHeight_};
  // Needs the new contentHeight_, since scrollSize() depends on it.
  scroll_ = std::clamp(factor, 0.0f, 1.0f) * scrollSize();
  UpdateVisible();
}

void ScrollList::SetScrollPosition(float p) {
  scroll_ = std::clamp(p, 0.0f, scrollSize());
  UpdateVisible();
}

void ScrollList::UpdateVisible() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !content) return;
  content->anchoredPosition = {RectTransform::kUnset, RectTransform::kUnset};
  Vector3 cp = content->transform().localPosition();
  float top = rt->rectMax().y;
  // Raising the content by scroll_ brings lower rows into the viewport.
  content->transform().SetLocalPosition({(rt->rectMin().x + rt->rectMax().x) * 0.5f, top + scroll_, cp.z});

  float h = ViewportHeight();
  // With no row in sight this range is empty: each active row lies above -2 and is recycled, and
  // the fill loop doesn't run.
  int first = -1, last = -2;
  for (int i = 0; i < static_cast<int>(sizes_.size()); i++) {
    // A row that only touches an edge doesn't count. With rows of 40 at 0, 50 and 100, scroll 45
    // and height 50, only the middle one (50 to 90) is in sight.
    if (offsets_[i] + sizes_[i] > scroll_ && offsets_[i] < scroll_ + h) {
      if (first < 0) first = i;
      last = i;
    }
  }
  // Recycling comes before filling, so the views of rows that leave serve the rows that enter.
  for (auto it = active_.begin(); it != active_.end();) {
    if (!it->second || it->first < first || it->first > last) {
      if (it->second) Recycle(it->second.Get());
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
  IScrollListDelegate* d = Delegate();
  for (int i = first; i <= last && d; i++) {
    if (active_.count(i)) continue;
    ScrollCellView* v = d->GetCellView(*this, i, i);
    // The row stays blank and is asked for again at the next update.
    if (!v) continue;
    v->dataIndex = i;
    v->cellIndex = i;
    Transform& vt = v->transform();
    if (vt.parent() != &content->transform()) vt.SetParent(&content->transform(), false);
    auto* vr = v->GetComponent<RectTransform>();
    if (!vr) vr = v->gameObject().AddComponent<RectTransform>();
    vr->anchorMin = {0, 1};
    vr->anchorMax = {1, 1};
    vr->pivot = {0.5f, 1};
    vr->sizeDelta = {0, sizes_[i]};
    vr->anchoredPosition = {RectTransform::kUnset, RectTransform::kUnset};
    vt.SetLocalPosition({0, -offsets_[i], 0});
    // Enabled only once it is sized and placed for its new row.
    v->gameObject().SetActive(true);
    active_[i] = v;
  }
}

void ScrollList::RefreshActiveCellViews() {
  for (auto& [row, ref] : active_)
    if (ref) ref->RefreshCellView();
}

std::vector<ScrollCellView*> ScrollList::activeCellViews() const {
  std::vector<ScrollCellView*> out;
  for (auto& [row, ref] : active_)
    if (ref) out.push_back(ref.Get());
  return out;
}

void ScrollList::OnBeginDrag(PointerEventData&) {}

void ScrollList::OnDrag(PointerEventData& e) {
  // Dragging up reveals the rows below.
  SetScrollPosition(scroll_ + e.delta.y / Canvas::ScaleFactor());
}

// Turning the wheel away from the user gives a positive y and moves towards the top.
void ScrollList::OnScroll(PointerEventData& e) { SetScrollPosition(scroll_ - e.scrollDelta.y * scrollSensitivity); }

}  // namespace engine
