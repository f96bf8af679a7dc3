/*
 * Checks that a scroll list asks its delegate for views of just the rows in sight and reuses them
 * as it moves, driving it by position, drag and wheel. Rows serves rows of 100 units, logs each
 * request and stamps the row number on the view it returns, so a test can tell which row a view
 * shows. With a spacing of 20 the rows repeat every 120 units, and the expected rows and positions
 * follow from that and the 400 units in view. The template and the delegate must be in place
 * before a test calls ReloadData.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "platform/ui/scroll_list.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Row : public ScrollCellView {
  ENGINE_COMPONENT(Row)
 public:
  int shown = -1;
};
ENGINE_DEFINE_COMPONENT(Row, engine::ScrollCellView)

class Rows : public IScrollListDelegate {
 public:
  // Must be set before the list asks for a cell, since GetCellView dereferences it.
  Row* rowTemplate = nullptr;
  int count = 20;
  std::vector<int> viewsAsked;
  int GetNumberOfCells(ScrollList&) override { return count; }
  float GetCellViewSize(ScrollList&, int) override { return 100; }
  ScrollCellView* GetCellView(ScrollList& list, int row, int) override {
    viewsAsked.push_back(row);
    auto* v = static_cast<Row*>(list.GetCellView(*rowTemplate));
    // A reused view still carries the number of its earlier row, so the number is written on each
    // request.
    v->shown = row;
    return v;
  }
};

class ScrollListTest : public uitest::UiTest {
 protected:
  ScrollList* list = nullptr;
  Rows rows;
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = NewCanvas();
    // Viewport 600 wide, 400 tall, centred: screen x 120..420, y 380..580.
    RectTransform* vp = Element(canvas, "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {0, 0});
    Solid(vp);
    list = vp->gameObject().AddComponent<ScrollList>();
    list->spacing = 20;
    // The anchors stretch the row across its parent's width, and its height of 100 matches what
    // GetCellViewSize reports.
    RectTransform* t = Element(canvas, "RowTemplate", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0});
    Solid(t);
    rows.rowTemplate = t->gameObject().AddComponent<Row>();
    t->gameObject().SetActive(false);
    list->SetDelegate(&rows);
    Frames(1);  // the viewport gets its size
  }
  // Takes the Row children of the content whether or not they show a row at the moment. The
  // template hangs under the canvas, so it is not counted.
  std::set<Row*> Views() const {
    std::set<Row*> out;
    for (Transform* ch : list->content->transform().children())
      if (auto* r = ch->gameObject().GetComponent<Row>()) out.insert(r);
    return out;
  }
  std::set<int> Shown() const {
    std::set<int> out;
    for (ScrollCellView* v : list->activeCellViews()) out.insert(static_cast<Row*>(v)->shown);
    return out;
  }
};

TEST_F(ScrollListTest, AsksOnlyForVisibleRowsAndRecyclesViews) {
  list->ReloadData(0);
  // Rows at 0, 120, 240, 360 ... reach into the 400 units in view.
  EXPECT_EQ(rows.viewsAsked, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Views().size(), 4u);
  std::set<Row*> before = Views();

  rows.viewsAsked.clear();
  // The view now spans 240 to 640: row 1 ended at 220, and row 5 starts at 600.
  list->SetScrollPosition(240);  // rows 2 to 5 in view
  EXPECT_EQ(rows.viewsAsked, (std::vector<int>{4, 5}));
  EXPECT_EQ(Shown(), (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(Views(), before) << "the views of rows 0 and 1 were reused";

  // A position far past the end is clamped to 1980. Row 16 spans 1920 to 2020, so it is still
  // partly in view.
  list->SetScrollPosition(1e6f);
  EXPECT_FLOAT_EQ(list->scrollPosition(), 20 * 120 - 20 - 400);
  EXPECT_EQ(Shown(), (std::set<int>{16, 17, 18, 19}));
  EXPECT_EQ(Views().size(), 4u);
}

TEST_F(ScrollListTest, RowsSitWhereTheyBelongAndReloadStartsAtAPosition) {
  // Three rows take 3 * 100 + 2 * 20 = 340 units, less than the 400 in view.
  rows.count = 3;
  list->ReloadData(1);
  EXPECT_EQ(list->scrollPosition(), 0) << "content shorter than the viewport does not scroll";
  Frames(1);
  // Row 1's top is 120 units below the viewport's top (canvas y 200): screen y 480 + (200 - 120 - 50) / 2.
  GameObject* hit = UiSystem::Get().Raycast({270, 480 + 15});
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(hit->GetComponent<Row>(), nullptr);
  EXPECT_EQ(hit->GetComponent<Row>()->shown, 1);
  // Screen y 395 is 185 px, or 370 units, below the viewport's top: past the rows' end at 340 but
  // still inside the 400.
  EXPECT_EQ(UiSystem::Get().Raycast({270, 480 + 15 - 100})->GetComponent<Row>(), nullptr)
      << "below the last row only the viewport";

  rows.count = 20;
  // The argument is a fraction of the scroll range, so 1 starts at the far end.
  list->ReloadData(1);
  EXPECT_FLOAT_EQ(list->scrollPosition(), list->scrollSize());
  EXPECT_EQ(Shown(), (std::set<int>{16, 17, 18, 19}));
}

TEST_F(ScrollListTest, DragAndWheelScrollAndADragDoesNotClickARow) {
  list->ReloadData(0);
  int clicks = 0;
  for (ScrollCellView* v : list->activeCellViews())
    v->gameObject().AddComponent<Button>()->onClick.AddListener([&] { clicks++; });
  Frames(1);
  Mouse({270, 500}, true, true, false);
  Mouse({270, 530}, true, false, false);  // 30 px up = 60 units
  // 50 px from the press make 100 units at canvas scale 0.5.
  Mouse({270, 550}, true, false, false);
  Mouse({270, 550}, false, false, true);
  EXPECT_FLOAT_EQ(list->scrollPosition(), 100);
  EXPECT_EQ(clicks, 0);

  pointers = {};
  pointers.pointers.push_back({-1, {270, 500}, false, false, false});
  pointers.scroll = {0, 1};  // one notch away from the user: back up
  Frames(1);
  EXPECT_FLOAT_EQ(list->scrollPosition(), 100 - list->scrollSensitivity);
}

}  // namespace
