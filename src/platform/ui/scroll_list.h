#pragma once
// A vertical list that builds views only for the rows in sight and recycles the views of rows that
// leave it. A delegate gives the number of rows, each row's height and each row's view (taken from
// GetCellView, which hands back a recycled view of the same template when there is one).
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/ui_event.h"

namespace engine {

class ScrollList;

// Base of row views.
class ScrollCellView : public Component {
  ENGINE_COMPONENT(ScrollCellView)
 public:
  int dataIndex = -1;  // the row shown
  int cellIndex = -1;
  virtual void RefreshCellView() {}
  virtual void SetSelected(bool /*selected*/) {}

 private:
  friend class ScrollList;
  const ScrollCellView* template_ = nullptr;
};

class IScrollListDelegate {
 public:
  virtual ~IScrollListDelegate() = default;
  virtual int GetNumberOfCells(ScrollList& list) = 0;
  virtual float GetCellViewSize(ScrollList& list, int dataIndex) = 0;
  virtual ScrollCellView* GetCellView(ScrollList& list, int dataIndex, int cellIndex) = 0;
};

// On the viewport element (which clips its rows); rows go under `content`.
class ScrollList : public Component, public IBeginDragHandler, public IDragHandler, public IScrollHandler {
  ENGINE_COMPONENT(ScrollList)
 public:
  Ref<RectTransform> content;  // none: a child "Content" is made
  float spacing = 0;           // between rows, canvas units
  float scrollSensitivity = 60;  // canvas units per wheel notch

  void SetDelegate(IScrollListDelegate* d);
  IScrollListDelegate* Delegate() const;

  // A view made from `cellTemplate`: a recycled one when there is one, else a new copy.
  ScrollCellView* GetCellView(ScrollCellView& cellTemplate);
  // Asks the delegate again and shows the rows at the scroll position (0 the top, 1 the bottom).
  void ReloadData(float scrollPositionFactor = 0);
  void RefreshActiveCellViews();

  float scrollPosition() const { return scroll_; }  // canvas units from the top
  float scrollSize() const;                          // the largest scroll position
  void SetScrollPosition(float p);
  int numberOfCells() const { return static_cast<int>(sizes_.size()); }
  std::vector<ScrollCellView*> activeCellViews() const;

  void Awake() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  float ViewportHeight() const;
  void UpdateVisible();
  void Recycle(ScrollCellView* v);
  IScrollListDelegate* delegate_ = nullptr;
  std::weak_ptr<char> delegateLife_;
  bool delegateHasLife_ = false;
  std::vector<float> sizes_, offsets_;
  float contentHeight_ = 0;
  float scroll_ = 0;
  std::map<int, Ref<ScrollCellView>> active_;
  std::vector<Ref<ScrollCellView>> pool_;
};

}  // namespace engine
