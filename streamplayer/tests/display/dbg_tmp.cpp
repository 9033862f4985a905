#include "display_fixture.h"
#include "monitor.h"
#include <cstdio>
using namespace displaytest;
TEST(Dbg, Column) {
    openPlayerWindow();
    std::vector<float> buffer(spectrumBufferSize, 0.16f);
    runMonitorCycle(buffer.data());
    int w, h;
    auto px = toolkit::grabWindow(window::player, w, h);
    printf("grab %dx%d\n", w, h);
    auto r = toolkit::controlRect(control::firstBar);
    printf("rect %d %d %d %d\n", r.x, r.y, r.width, r.height);
    for (int y = 18; y < 96; ++y)
        printf("%d:%08x ", y, px[y * w + 13]);
    printf("\n");
}
