// The pictures of the newcomers' walkthrough (docs/first-curves.md): one session of real input through
// a cubic Bezier curve, a Ferguson curve, two curves at once, the help screen and K, each picture
// checked before it is saved, so a picture of a broken state is never kept.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Pointer positions in desktop pixels; the program stores the scene point (x, 599 - y). The checks
// below work on these positions directly, since the shapes they look for are linear in them.
struct Spot {
  double x, y;
};

Spot midpoint(Spot a, Spot b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// A Bezier curve at parameter t, in Bernstein form.
Spot bezierAt(const std::vector<Spot>& control, double t) {
  const size_t degree = control.size() - 1;
  Spot sum{0, 0};
  double binomial = 1;
  for (size_t i = 0; i <= degree; ++i) {
    const double weight =
        binomial * std::pow(1 - t, static_cast<double>(degree - i)) * std::pow(t, static_cast<double>(i));
    sum.x += weight * control[i].x;
    sum.y += weight * control[i].y;
    binomial = binomial * static_cast<double>(degree - i) / static_cast<double>(i + 1);
  }
  return sum;
}

// The middle of a Ferguson segment: the chord's midpoint moved by an eighth of the difference of the
// two tangent vectors, which are the clicks after each point minus that point.
Spot fergusonMiddle(Spot from, Spot fromTangentEnd, Spot to, Spot toTangentEnd) {
  const Spot mid = midpoint(from, to);
  return {mid.x + ((fromTangentEnd.x - from.x) - (toTangentEnd.x - to.x)) / 8,
          mid.y + ((fromTangentEnd.y - from.y) - (toTangentEnd.y - to.y)) / 8};
}

// One thing a picture must show (or must not show), and whether it does.
struct Sight {
  const char* what;
  bool holds;
};

class Walkthrough : public Scenario {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("SPLINORA_WALKTHROUGH_DIR");
    if (dir == nullptr || *dir == '\0')
      GTEST_SKIP() << "makes the walkthrough's pictures only when SPLINORA_WALKTHROUGH_DIR names their folder "
                      "(tools/make-walkthrough.sh)";
    pictureDir = dir;
    Scenario::SetUp();
  }

  void TearDown() override {
    if (session) Scenario::TearDown();
  }

  Snapshot picture(const WindowInfo& w) const { return session->capture(w.x, w.y, w.width, w.height); }

  // Saves the picture as <name>.ppm only when every sight holds; otherwise the scenario fails there.
  void keep(const Snapshot& shot, const std::string& name, const std::vector<Sight>& sights) const {
    bool all = true;
    for (const Sight& s : sights)
      if (!s.holds) {
        ADD_FAILURE() << name << ": " << s.what;
        all = false;
      }
    ASSERT_TRUE(all) << name << " is not saved";
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    const std::string path = pictureDir + "/" + name + ".ppm";
    ASSERT_TRUE(shot.writePpm(path)) << "cannot write " << path;
  }

  // Takes the picture of the window as it is now and keeps it if what it shows is right.
  void keep(const WindowInfo& w, const std::string& name,
            const std::function<std::vector<Sight>(const Snapshot&)>& sightsIn) const {
    const Snapshot shot = picture(w);
    keep(shot, name, sightsIn(shot));
  }

  static bool shows(const Snapshot& shot, const WindowInfo& w, Spot s, bool (*colour)(Rgb)) {
    return colourNear(shot, w, s.x, 599 - s.y, colour);
  }

  // "Type of curve: Bezier" ends at column 30, "Type of curve: Ferguson" at column 32.
  static bool typeIsFerguson(const Snapshot& shot, const WindowInfo& w) {
    return litPixels(shot, w, 347, 586, 384, 598) > 0;
  }
  static bool typeIsBezier(const Snapshot& shot, const WindowInfo& w) {
    return litPixels(shot, w, 110, 586, 330, 598) > 100 && !typeIsFerguson(shot, w);
  }

  void moveTo(const WindowInfo& w, Spot s) {
    movePointerAmidCurves(w, static_cast<int>(s.x), static_cast<int>(s.y));
  }
  void click(const WindowInfo& w, Spot s, unsigned button = 1) {
    clickAt(w, button, static_cast<int>(s.x), static_cast<int>(s.y));
  }
  void chooseType(const WindowInfo& w, const char* key, bool ferguson) {
    ASSERT_TRUE(session->holdKey(key, [&] { return typeIsFerguson(picture(w), w) == ferguson; })) << "key " << key;
  }

  std::string pictureDir;
};

TEST_F(Walkthrough, FirstCurves) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  const unsigned rightButton = 3;

  // The empty scene: the crosshair, the status line, Bezier chosen.
  const Spot start{400, 300};
  ASSERT_NO_FATAL_FAILURE(moveTo(w, start));
  ASSERT_NO_FATAL_FAILURE(keep(w, "01-empty-scene", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the type text reads Bezier", typeIsBezier(shot, w)},
            {"the crosshair", shows(shot, w, {start.x + 4, start.y}, isWhite)},
            {"nothing else in the scene", litPixels(shot, w, 0, 0, 799, 583) < 40}};
  }));

  // A cubic Bezier curve: space, three clicks, the pointer at the fourth point.
  const Spot p0{60, 330}, p1{120, 100}, p2{300, 100}, p3{360, 330};
  const std::vector<Spot> cubic{p0, p1, p2, p3};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (Spot s : {p0, p1, p2}) ASSERT_NO_FATAL_FAILURE(click(w, s));
  ASSERT_NO_FATAL_FAILURE(moveTo(w, p3));
  ASSERT_NO_FATAL_FAILURE(keep(w, "02-bezier-three-clicks", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the curve", shows(shot, w, bezierAt(cubic, 0.5), isWhite)},
            {"the curve near its start", shows(shot, w, bezierAt(cubic, 0.2), isWhite)},
            {"the first polygon edge", shows(shot, w, midpoint(p0, p1), isBlue)},
            {"the edge to the pointer", shows(shot, w, midpoint(p2, p3), isBlue)}};
  }));

  // The right button finishes it with the pointer's position as the last control point.
  ASSERT_NO_FATAL_FAILURE(click(w, p3, rightButton));
  const Spot aside{210, 250};
  ASSERT_NO_FATAL_FAILURE(moveTo(w, aside));
  ASSERT_NO_FATAL_FAILURE(keep(w, "03-cubic-bezier", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the curve stays", shows(shot, w, bezierAt(cubic, 0.5), isWhite)},
            {"the curve near its end", shows(shot, w, bezierAt(cubic, 0.8), isWhite)},
            {"no polygon", !shows(shot, w, midpoint(p0, p1), isBlue)},
            {"no edge to the pointer", !shows(shot, w, midpoint(p2, p3), isBlue)}};
  }));

  // A Ferguson curve: 2, space, a point, then the pointer where its tangent vector would end.
  const Spot a{440, 330}, aEnd{500, 130}, b{660, 330}, bEnd{720, 530}, c{760, 200};
  ASSERT_NO_FATAL_FAILURE(chooseType(w, "2", true));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  ASSERT_NO_FATAL_FAILURE(click(w, a));
  ASSERT_NO_FATAL_FAILURE(moveTo(w, aEnd));
  ASSERT_NO_FATAL_FAILURE(keep(w, "04-ferguson-first-point", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the type text reads Ferguson", typeIsFerguson(shot, w)},
            {"the red tangent vector to the pointer", shows(shot, w, midpoint(a, aEnd), isRed)},
            {"the Bezier curve stays", shows(shot, w, bezierAt(cubic, 0.5), isWhite)}};
  }));

  // The tangent click, the second point, and the pointer where the second tangent vector would end:
  // the segment that the next click completes, with its chord and both tangent vectors.
  ASSERT_NO_FATAL_FAILURE(click(w, aEnd));
  ASSERT_NO_FATAL_FAILURE(click(w, b));
  ASSERT_NO_FATAL_FAILURE(moveTo(w, bEnd));
  ASSERT_NO_FATAL_FAILURE(keep(w, "05-ferguson-second-point", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the segment", shows(shot, w, fergusonMiddle(a, aEnd, b, bEnd), isWhite)},
            {"the blue chord", shows(shot, w, midpoint(a, b), isBlue)},
            {"the first tangent vector", shows(shot, w, midpoint(a, aEnd), isRed)},
            {"the second tangent vector", shows(shot, w, midpoint(b, bEnd), isRed)}};
  }));

  // The second tangent click completes the segment; a blue line runs on to the pointer.
  ASSERT_NO_FATAL_FAILURE(click(w, bEnd));
  ASSERT_NO_FATAL_FAILURE(moveTo(w, c));
  ASSERT_NO_FATAL_FAILURE(keep(w, "06-ferguson-segment", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the segment", shows(shot, w, fergusonMiddle(a, aEnd, b, bEnd), isWhite)},
            {"the blue chord", shows(shot, w, midpoint(a, b), isBlue)},
            {"the second tangent vector", shows(shot, w, midpoint(b, bEnd), isRed)},
            {"the line to the pointer", shows(shot, w, midpoint(b, c), isBlue)}};
  }));

  // A third point, then the right button: the point still waiting for its tangent vector is dropped.
  ASSERT_NO_FATAL_FAILURE(click(w, c));
  ASSERT_NO_FATAL_FAILURE(click(w, c, rightButton));
  const Spot away{600, 560};
  ASSERT_NO_FATAL_FAILURE(moveTo(w, away));
  ASSERT_NO_FATAL_FAILURE(keep(w, "07-ferguson-finished", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the segment stays", shows(shot, w, fergusonMiddle(a, aEnd, b, bEnd), isWhite)},
            {"no chord", !shows(shot, w, midpoint(a, b), isBlue)},
            {"no tangent vector", !shows(shot, w, midpoint(b, bEnd), isRed)},
            {"nothing towards the dropped point", !shows(shot, w, fergusonMiddle(b, bEnd, c, c), isWhite)},
            {"the Bezier curve stays", shows(shot, w, bezierAt(cubic, 0.5), isWhite)}};
  }));

  // Two curves at once: a Bezier curve gets two points, a second one begins, and both take the next
  // two clicks.
  const Spot c1{50, 470}, c2{130, 590}, c3{260, 430}, c4{400, 590}, pointer{520, 450};
  const std::vector<Spot> first{c1, c2, c3, c4, pointer}, second{c3, c4, pointer};
  ASSERT_NO_FATAL_FAILURE(chooseType(w, "1", false));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  ASSERT_NO_FATAL_FAILURE(click(w, c1));
  ASSERT_NO_FATAL_FAILURE(click(w, c2));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  ASSERT_NO_FATAL_FAILURE(click(w, c3));
  ASSERT_NO_FATAL_FAILURE(click(w, c4));
  ASSERT_NO_FATAL_FAILURE(moveTo(w, pointer));
  ASSERT_NO_FATAL_FAILURE(keep(w, "08-two-curves-at-once", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"the type text reads Bezier", typeIsBezier(shot, w)},
            {"the first curve", shows(shot, w, bezierAt(first, 0.5), isWhite)},
            {"the second curve", shows(shot, w, bezierAt(second, 0.25), isWhite)},
            {"the first curve's own edge", shows(shot, w, midpoint(c1, c2), isBlue)},
            {"the edge both share", shows(shot, w, midpoint(c3, c4), isBlue)}};
  }));

  // The right button finishes both; H held shows the help screen over the scene.
  ASSERT_NO_FATAL_FAILURE(click(w, pointer, rightButton));
  ASSERT_NO_FATAL_FAILURE(moveTo(w, away));
  Snapshot help;
  ASSERT_TRUE(session->holdKey("h", [&] {
    help = picture(w);
    return helpShown(help, w);
  })) << "no help screen";
  ASSERT_NO_FATAL_FAILURE(
      keep(help, "09-help-screen",
           {{"the help screen", helpShown(help, w)},
            {"its last line", litPixels(help, w, 220, 280, 517, 296) > 100},
            {"the finished curves, plain", shows(help, w, bezierAt(second, 0.25), isWhite) &&
                                               !shows(help, w, midpoint(c1, c2), isBlue)}}));
  ASSERT_TRUE(waitUntil([&] { return helpGone(w); }, effectTimeout)) << "the help screen stayed";

  // K deletes every curve.
  const std::vector<Spot> drawn{bezierAt(cubic, 0.5), fergusonMiddle(a, aEnd, b, bEnd), bezierAt(first, 0.5),
                                bezierAt(second, 0.25)};
  auto anyDrawn = [&](const Snapshot& shot) {
    for (Spot s : drawn)
      if (shows(shot, w, s, isWhite)) return true;
    return false;
  };
  ASSERT_TRUE(session->holdKey("k", [&] { return !anyDrawn(picture(w)); })) << "K left curves";
  ASSERT_NO_FATAL_FAILURE(keep(w, "10-after-k", [&](const Snapshot& shot) -> std::vector<Sight> {
    return {{"no curve", !anyDrawn(shot)},
            {"the crosshair", shows(shot, w, {away.x + 4, away.y}, isWhite)},
            {"nothing else in the scene", litPixels(shot, w, 0, 0, 799, 583) < 40}};
  }));

  // Escape ends the program with exit code 27.
  session->holdKey("Escape", [&] { return !session->running(); });
  int code = -1;
  ASSERT_TRUE(session->waitForExit(code)) << "Escape did not end the program";
  EXPECT_EQ(code, 27);
}

}  // namespace
}  // namespace e2e
