// Object tree: child order, active flags, find, components, destroy, instantiate.
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

class ObjectTreeTest : public EngineFixture {};

TEST_F(ObjectTreeTest, Placeholder) { EXPECT_EQ(Root()->ChildCount(), 0u); }
