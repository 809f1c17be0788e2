#include "platform/engine/content.h"

#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "platform/ui/actions.h"

// The shipped scenes load, and every button call they author names an
// operation that exists.
TEST_F(FlowTest, ShippedScenesLoadAndTheirButtonsResolve) {
  engine().SetContentRoot(STILLSHOT_DEFAULT_CONTENT);
  for (int index : {0, 1}) {
    SCOPED_TRACE("scene " + std::to_string(index));
    try {
      engine().LoadSceneNow(index);
    } catch (const ContentError& e) {
      FAIL() << e.what();
    }
    EXPECT_EQ(UnresolvedUiActions(engine()), std::vector<std::string>{});
    Step();
  }
}
