// One toolkit and one working folder for the whole test process.
#include "display_fixture.h"

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new displaytest::Environment);
} // namespace
