/*
 * Checks which UI elements lie under the pointer and how the two hierarchy queries judge them. The
 * constructor lays out one fixed arrangement; each test moves the pointer to a point in it and
 * compares the hit list, the query that accepts descendants and the query for one exact node.
 * Null, inactive and destroyed nodes are the special cases.
 */
#include <gtest/gtest.h>

#include "ui/ui_utilities.h"
#include "ui_code_fixture.h"

class PointerTest : public UiCodeTest {
 protected:
  PointerTest() {
    // The root is a plain rectangle: only its children can be hit.
    root_ = Rect("root", nullptr, {0, 0}, {600, 600});
    // The child spans x from -250 to -50 and the grandchild -175 to -125, so a pointer at -150
    // hits both and one at -220 hits only the child.
    AddImage(Rect("child", root_, {-150, 0}, {200, 200}));
    AddImage(Rect("grandchild", root_->Find("child"), {0, 0}, {50, 50}));
    // It has an image like the others, so being inactive is the only thing that keeps it out of
    // the hits.
    Node* ghost = Rect("ghost", root_, {150, 0}, {200, 200});
    AddImage(ghost);
    ghost->SetActive(false);
    AddImage(Rect("outside", nullptr, {0, 600}, {200, 200}));
    // One frame puts the new elements in place before the first query.
    Step();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& n : UIUtilities::GetUIObjectsInPointerPos()) out.push_back(n->name);
    return out;
  }
  Node* root_;
};

TEST_F(PointerTest, ListsEveryHitTopmostFirst) {
  PointAt(Screen({-150, 0}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"grandchild", "child"}));
  PointAt(Screen({-220, 0}));
  EXPECT_EQ(Names(), std::vector<std::string>{"child"});
}

TEST_F(PointerTest, AChildCountsForTheHierarchyButNotForTheRootItself) {
  PointAt(Screen({-150, 0}));
  EXPECT_TRUE(UIUtilities::IsPointerOverUIObjectWithChilds(root_));
  // The root has no image and is never hit itself; the exact query therefore says no even while
  // its descendants are under the pointer.
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObject(root_));
  EXPECT_TRUE(UIUtilities::IsPointerOverUIObject(root_->Find("child")));
}

TEST_F(PointerTest, ElementsOutsideTheHierarchyDoNotCount) {
  PointAt(Screen({0, 600}));
  EXPECT_EQ(Names(), std::vector<std::string>{"outside"});
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObjectWithChilds(root_));
  EXPECT_TRUE(UIUtilities::IsPointerOverUIObjectWithChilds(nullptr)) << "without a root anything counts";
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObject(nullptr));
}

TEST_F(PointerTest, AnInactiveChildIsNotThere) {
  PointAt(Screen({150, 0}));
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObjectWithChilds(root_));
  root_->Find("ghost")->SetActive(true);
  // No frame is stepped after the activation, so the query must look at the current state of the
  // nodes.
  EXPECT_TRUE(UIUtilities::IsPointerOverUIObjectWithChilds(root_));
}

TEST_F(PointerTest, NothingUnderThePointer) {
  PointAt(Screen({500, -900}));
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObjectWithChilds(root_));
  // Without a root any hit would do, but here there is none at all.
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObjectWithChilds(nullptr));
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObject(root_));
}

TEST_F(PointerTest, ADestroyedRootCountsAsNone) {
  // The handle is taken before the node is destroyed. Afterwards the raw root_ pointer must not be
  // used, while the handle can still be passed and counts as empty.
  SceneNode root(root_);
  PointAt(Screen({0, 600}));
  engine().DestroyImmediate(root_);
  EXPECT_TRUE(UIUtilities::IsPointerOverUIObjectWithChilds(root)) << "treated as no root at all";
  EXPECT_FALSE(UIUtilities::IsPointerOverUIObject(root));
}
