#include "view_fixture.h"

namespace {
const testing::Environment* const engine =
    testing::AddGlobalTestEnvironment(new webview_test::Engine);
} // namespace
