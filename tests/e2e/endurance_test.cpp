// Long runs of the real program: many F1 switches with a curve drawn in every window, its memory
// measured across them, and a stretch of seeded random input; bounded here, full length by setting
// SPLINORA_E2E_F1_SWITCHES and SPLINORA_E2E_RANDOM_SECONDS.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// A positive whole number from the environment, or the bounded default when it is unset or not one.
long fromEnvironment(const char* name, long bounded) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return bounded;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? value : bounded;
}

struct Spot {
  int x, y;  // pointer position in desktop pixels; the program stores (x, 599 - y)
};

class Endurance : public Scenario {
 protected:
  bool blueBetween(const WindowInfo& w, Spot a, Spot b) const {
    const double x = (a.x + b.x) / 2.0, y = (a.y + b.y) / 2.0;
    return colourNear(w, x, 599 - y, isBlue);
  }

  // Space, then three clicks: an unfinished Bezier curve whose blue control polygon follows the
  // pointer. The points shift with the pass, so a window never shows its predecessor's picture.
  void drawUnfinishedCurve(const WindowInfo& w, const std::vector<Spot>& points) {
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
    for (Spot s : points) ASSERT_NO_FATAL_FAILURE(clickAt(w, 1, s.x, s.y));
    ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 650, 450));
    for (size_t i = 0; i + 1 < points.size(); ++i)
      ASSERT_TRUE(blueBetween(w, points[i], points[i + 1])) << "control polygon edge " << i;
    ASSERT_TRUE(blueBetween(w, points.back(), {650, 450})) << "edge to the pointer";
  }

  // The whole status line: frame rate, pointer numbers and type text.
  Snapshot statusLine(const WindowInfo& w) const {
    const int x0 = static_cast<int>(std::ceil(screenX(w, -1))), x1 = static_cast<int>(std::floor(screenX(w, 799)));
    const int y0 = static_cast<int>(std::ceil(screenY(w, 600))), y1 = static_cast<int>(std::floor(screenY(w, 584)));
    return session->capture(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  }

  static bool samePicture(const Snapshot& a, const Snapshot& b) {
    return a.pixels.size() == b.pixels.size() &&
           std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(),
                      [](Rgb p, Rgb q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
  }

  long residentKib() const {
    long kib = -1;
    EXPECT_TRUE(session->residentMemoryKib(kib)) << "no process runs " << builtProgram().exeName;
    return kib;
  }
};

// Starts windowed on a display where the full-screen change succeeds, so the switches alternate
// between a framed window and the 800 x 600 popup; Escape then ends the run with the Escape
// character, the wParam of the last message dispatched (WM_CHAR of the key-down).
TEST_F(Endurance, F1SwitchesWithCurvesBetweenThemKeepMemoryFlatAndEscapeEnds) {
  const long switches = fromEnvironment("SPLINORA_E2E_F1_SWITCHES", 14);
  WindowInfo windowed;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, windowed));
  WindowInfo current = windowed;
  std::vector<Spot> previous;
  std::vector<long> rss;  // after each switch, once the new window has drawn a frame
  for (long pass = 1; pass <= switches; ++pass) {
    const int shift = static_cast<int>(pass % 10) * 7;
    const std::vector<Spot> points{{150 + shift, 220}, {300, 420 - shift}, {480 - shift, 260}};
    if (!previous.empty()) {
      ASSERT_FALSE(blueBetween(current, previous[0], previous[1])) << "switch " << pass - 1 << " kept the curve";
    }
    ASSERT_NO_FATAL_FAILURE(drawUnfinishedCurve(current, points)) << "before switch " << pass;
    previous = points;

    WindowInfo next;
    ASSERT_TRUE(session->holdKey("F1", [&] { return session->findWindow(windowTitle, next) && next.id != current.id; }))
        << "switch " << pass << " made no new window" << windowList();
    ASSERT_TRUE(session->waitForWindowGone(current.id)) << "switch " << pass << " left the old window";
    if (pass % 2 == 1) {
      EXPECT_TRUE(next.x == 0 && next.y == 0 && next.width == 800 && next.height == 600)
          << "switch " << pass << ": full screen expected, got " << next.width << "x" << next.height << "+" << next.x
          << "+" << next.y;
    } else {
      EXPECT_TRUE(next.x == windowed.x && next.y == windowed.y && next.width == windowed.width &&
                  next.height == windowed.height)
          << "switch " << pass << ": the first window's place and size expected, got " << next.width << "x"
          << next.height << "+" << next.x << "+" << next.y;
    }
    ASSERT_NO_FATAL_FAILURE(waitForFocus(next));
    current = next;
    ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(current, 650, 450));
    rss.push_back(residentKib());
  }

  // The tenth switch is past the start-up growth (driver caches, the first full-screen change);
  // a run of fewer switches compares its first with its last.
  const size_t reference = rss.size() >= 10 ? 9 : 0;
  const long atReference = rss[reference], atLast = rss.back();
  std::cout << "resident memory after switch " << reference + 1 << ": " << atReference << " KiB, after switch "
            << rss.size() << ": " << atLast << " KiB (" << (atLast - atReference) << " KiB)\nall switches (KiB):";
  for (long kib : rss) std::cout << " " << kib;
  std::cout << std::endl;
  // Asserted in every run: a leak of a window's worth of objects per switch shows within a dozen
  // switches only if it is large, but then it must fail here too; the long run sees the small ones.
  EXPECT_LE(std::abs(atLast - atReference), atReference / 10)
      << "resident memory moved by more than 10 % between switch " << reference + 1 << " and switch " << rss.size();

  session->holdKey("Escape", [&] { return !session->running(); });
  int code = -1;
  ASSERT_TRUE(session->waitForExit(code)) << "Escape did not end the program" << windowList();
  EXPECT_EQ(code, 27);
  EXPECT_TRUE(session->waitForWindowGone(current.id));
}

// Seeded random moves, clicks and keys in the window: every couple of seconds a frame must still
// come (the status line changes after the pointer moves), and a close request ends the run with 0.
TEST_F(Endurance, RandomInputKeepsItDrawingAndACloseEndsIt) {
  const long seconds = fromEnvironment("SPLINORA_E2E_RANDOM_SECONDS", 25);
  const auto seed = static_cast<unsigned>(fromEnvironment("SPLINORA_E2E_SEED", 20261222));
  std::cout << "random input for " << seconds << " s, seed " << seed << " (SPLINORA_E2E_SEED)" << std::endl;
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 400, 300));
  std::vector<long> rss{residentKib()};  // at the start and after each check

  std::mt19937 random(seed);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Inside the client area only: a click on the frame Wine draws could close or minimise the window.
  Spot pointer{400, 300};
  auto randomSpot = [&] { return Spot{uniform(w.x + 2, w.x + w.width - 3), uniform(w.y + 2, w.y + w.height - 3)}; };
  // Short holds of random length: a tap released before any frame sees it still acts once.
  auto hold = [&] { std::this_thread::sleep_for(Millis{uniform(0, 40)}); };
  struct Action {
    int weight;
    const char* key;  // nullptr: a move, or a button when button is set
    unsigned button;
  };
  const Action actions[] = {{40, nullptr, 0}, {25, nullptr, 1}, {8, nullptr, 3}, {8, "space", 0},
                            {4, "1", 0},      {4, "2", 0},      {3, "k", 0},     {8, "h", 0}};
  int totalWeight = 0;
  for (const Action& a : actions) totalWeight += a.weight;

  long done = 0, checks = 0;
  // Every key and button is up between actions. A pointer x and y that differ from the last ones
  // change the pointer numbers of the status line in the next frame, whatever the frame rate shows.
  auto expectStillDrawing = [&] {
    ASSERT_TRUE(session->running()) << "the program ended after " << done << " actions";
    const Snapshot before = statusLine(w);
    Spot moved = randomSpot();
    if (moved.x == pointer.x) moved.x += moved.x > w.x + w.width / 2 ? -1 : 1;
    if (moved.y == pointer.y) moved.y += moved.y > w.y + w.height / 2 ? -1 : 1;
    pointer = moved;
    session->movePointer(pointer.x, pointer.y);
    ASSERT_TRUE(waitUntil([&] { return !samePicture(statusLine(w), before); }, effectTimeout))
        << "no frame changed the status line after " << done << " actions";
    ++checks;
    rss.push_back(residentKib());
  };
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  auto nextCheck = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < end) {
    int pick = uniform(1, totalWeight);
    const Action* action = actions;
    while (pick > action->weight) pick -= (action++)->weight;
    if (action->key != nullptr) {
      session->pressKey(action->key, true);
      hold();
      session->pressKey(action->key, false);
    } else if (action->button != 0) {
      session->pressButton(action->button, true);
      hold();
      session->pressButton(action->button, false);
    } else {
      pointer = randomSpot();
      session->movePointer(pointer.x, pointer.y);
    }
    ++done;
    std::this_thread::sleep_for(Millis{uniform(0, 30)});

    if (Clock::now() >= nextCheck) {
      ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
      nextCheck = Clock::now() + std::chrono::seconds(2);
    }
  }
  ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
  // Printed, not judged: the curves drawn live in this memory, and the driver's buffers grow with them.
  const size_t step = (rss.size() + 23) / 24;  // two dozen figures at most
  std::cout << done << " actions, " << checks << " status line checks; resident memory (KiB) at the start and "
            << "about every " << 2 * step << " s:";
  for (size_t i = 0; i < rss.size(); i += step) std::cout << " " << rss[i];
  std::cout << ", at the end: " << rss.back() << std::endl;

  session->requestClose(w.id);
  int code = -1;
  ASSERT_TRUE(session->waitForExit(code)) << "the close request did not end the program" << windowList();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(session->waitForWindowGone(w.id));
}

}  // namespace
}  // namespace e2e
