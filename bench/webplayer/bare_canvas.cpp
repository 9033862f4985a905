// The reference of the web player's CPU figures: one bare web view, set up with the same
// engine flags as the player's views, whose page draws 43 bars on a canvas 20 times a second,
// as the player's display page does. Nothing plays: what the engine costs to draw alone.
#include "webview/webview.h"

#include <QApplication>
#include <QWebEngineView>

namespace {

constexpr const char* page = R"(<!doctype html>
<html><body style="margin:0;background:#000">
<canvas id="bars" width="430" height="60"></canvas>
<script>
const canvas = document.getElementById("bars"), g = canvas.getContext("2d");
let t = 0;
setInterval(() => {
  t += 0.05;
  g.fillStyle = "#000";
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.fillStyle = "#3cf";
  for (let i = 0; i < 43; ++i) {
    const h = 30 + 28 * Math.sin(t * 3 + i * 0.4) * Math.cos(t + i * 0.13);
    g.fillRect(i * 10, canvas.height - h, 8, h);
  }
}, 50);
</script></body></html>)";

} // namespace

int main(int argc, char** argv) {
    webview::prepareWebEngine(); // before the application object, as the player does
    QApplication application(argc, argv);
    QWebEngineView view;
    view.setWindowTitle("bare canvas");
    view.resize(450, 120);
    view.setHtml(QString::fromUtf8(page));
    view.show();
    return application.exec();
}
