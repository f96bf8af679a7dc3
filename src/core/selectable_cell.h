#pragma once
// A scroll-list cell that can show itself selected (the shop's tiles implement it).
class SelectableCell {
 public:
  virtual ~SelectableCell() = default;
  virtual void SetSelected(bool selected) = 0;
};
