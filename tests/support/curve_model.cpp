// The model of the curve set, the editing step and the key table, and its comparison with the
// program's globals.
#include "tests/support/curve_model.h"

#include <cstring>
#include <sstream>

#include "editor/curve.h"
#include "history/curve_history.h"
#include "instruments/basis_functions.h"
#include "instruments/construction.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"

#include "tests/support/sanitizer_heap.h"

namespace {

constexpr size_t setCapacity = 200;

// The pointer's scene point, formed independently of the program: (x, 599 - y, 0) in doubles,
// which hold every such value exactly, then rounded once to floats.
ScenePoint scenePoint(DesktopPoint p) {
  return {static_cast<float>(static_cast<double>(p.x)), static_cast<float>(599.0 - static_cast<double>(p.y)),
          0.0f};
}

// One editing step on an unfinished curve, as the state table of the editing step gives it.
ModelCurve edited(ModelCurve c, bool click, const ScenePoint& p) {
  if (c.finished) return c;
  if (c.type == Bezier) {
    if (click) {
      if (c.points.empty()) {
        c.points = {p, p};
      } else {
        c.points.back() = p;  // the old rubber-band entry becomes the placed point
        c.points.push_back(p);
      }
    }
    if (!c.points.empty()) c.points.back() = p;
    return c;
  }
  if (click) {
    if (c.points.size() == c.tangents.size()) {
      c.points.push_back(p);
    } else {
      const ScenePoint& last = c.points.back();
      c.tangents.push_back({p.x - last.x, p.y - last.y, -last.z});
    }
  }
  return c;
}

// The batches one curve draws in a frame: a Bezier strip of 100 pieces and, while unfinished, its
// control polygon; Ferguson segments of 50 pieces with their chord and tangent lines while
// unfinished, the preview segment of 100 pieces or the single red and blue lines.
void addDrawing(ruleCheckingGl::LineDrawing& d, const ModelCurve& c) {
  const auto strip = [&d](int64_t vertices) {
    ++d.strips;
    d.stripVertices += vertices;
  };
  const auto lines = [&d](int64_t vertices) {
    ++d.lineBatches;
    d.lineVertices += vertices;
  };
  if (c.type == Bezier) {
    if (c.points.size() < 2) return;  // fewer than two control points draw nothing
    strip(101);
    if (!c.finished) strip(static_cast<int64_t>(c.points.size()));
    return;
  }
  const auto n = static_cast<int64_t>(c.points.size());
  const auto m = static_cast<int64_t>(c.tangents.size());
  for (int64_t k = 1; k < m; ++k) {
    strip(51);
    if (!c.finished) lines(6);
  }
  if (c.finished) return;
  if (n > 0 && m < n) {
    if (m == 0) {
      lines(2);
    } else {
      strip(101);
      lines(6);
    }
  }
  if (n > 0 && m == n) lines(2);
  if (m == 1) lines(2);
}

// A Ferguson curve's segments drawn: the completed ones and the one being built.
int64_t fergusonSegments(const ModelCurve& c) {
  const auto n = static_cast<int64_t>(c.points.size());
  const auto m = static_cast<int64_t>(c.tangents.size());
  return (m > 1 ? m - 1 : 0) + (!c.finished && m >= 1 && n > m ? 1 : 0);
}

// The stops the focus makes on a curve: one per Ferguson segment, one for any other curve.
int64_t focusStops(const ModelCurve& c) {
  if (c.type != Ferguson) return 1;
  const int64_t n = fergusonSegments(c);
  return n > 0 ? n : 1;
}

// The batches the construction at t adds for one curve while T is on: the levels by the curve's
// degree (level 0 only where the curve is not drawn with its polygon already), and a square round
// each point at t, with the tangent vector and the Bezier control polygon on a Ferguson segment; on
// a finished Ferguson curve its tangent vectors at the points first. Returns the curve's points at t.
// `only`: the one Ferguson segment drawn while the curve is focused, -1 for all.
int64_t addConstruction(ruleCheckingGl::LineDrawing& d, const ModelCurve& c, bool construction, int64_t only = -1) {
  const auto strip = [&d](int64_t vertices) {
    ++d.strips;
    d.stripVertices += vertices;
  };
  const auto lines = [&d](int64_t vertices) {
    ++d.lineBatches;
    d.lineVertices += vertices;
  };
  if (c.type == Bezier) {
    const auto count = static_cast<int64_t>(c.points.size());
    if (count < 2) return 0;
    if (!construction) return 1;
    const int64_t degree = count - 1;
    if (c.finished) strip(count);
    if (degree <= fullConstructionDegree) {
      for (int64_t r = 1; r < degree; ++r) strip(count - r);
    } else if (degree <= splitConstructionDegree) {
      strip(count);
      strip(count);
    }
    lines(8);
    return 1;
  }
  const auto m = static_cast<int64_t>(c.tangents.size());
  const int64_t all = fergusonSegments(c);
  const int64_t segments = only < 0 ? all : (only < all ? 1 : 0);
  // A finished curve gets its tangent vectors back, one line each, before the segments' marks.
  if (construction && c.finished && m >= 1) lines(2 * m);
  // Each segment, the one being built among them, its Bezier control polygon and its marks at t.
  if (construction) {
    for (int64_t k = 0; k < segments; ++k) {
      strip(4);
      lines(10);
    }
  }
  return segments;
}

bool same(const ScenePoint& a, const ScenePoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::string text(const ScenePoint& p) {
  std::ostringstream s;
  s.precision(10);
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

#ifdef SPLINORA_SANITIZER_HEAP
// Entries in the heap block at p, or -1 when p does not start one.
int64_t blockEntries(const void* p) {
  if (p == nullptr || !__sanitizer_get_ownership(p)) return -1;
  return static_cast<int64_t>(__sanitizer_get_allocated_size(p) / sizeof(ScenePoint));
}
#endif

// Compares one stored array with the model: its presence, its size and every entry.
std::string compareArray(const char* name, const ScenePoint* array, int64_t entries,
                         const std::vector<ScenePoint>& model, bool pointsMustHaveZeroZ) {
  // Streams are made only to describe a difference: this runs for every curve in every frame.
  if (entries == 0) {
    if (array != nullptr) return std::string(name) + " exists while its count is 0";
    return "";
  }
  if (array == nullptr) return std::string(name) + " is missing";
#ifdef SPLINORA_SANITIZER_HEAP
  const int64_t block = blockEntries(array);
  if (block != entries) {
    std::ostringstream s;
    s << name << " holds " << block << " entries, not " << entries;
    return s.str();
  }
#endif
  for (int64_t k = 0; k < entries; ++k) {
    if (!same(array[k], model[static_cast<size_t>(k)])) {
      std::ostringstream s;
      s << name << "[" << k << "] is " << text(array[k]) << ", not " << text(model[static_cast<size_t>(k)]);
      return s.str();
    }
    if (pointsMustHaveZeroZ && array[k].z != 0.0f) {
      std::ostringstream s;
      s << name << "[" << k << "] has z " << array[k].z;
      return s.str();
    }
  }
  return "";
}

// The stored data of one curve against the model, all but the finished flag.
std::string compareGeometry(const Curve& c, const ModelCurve& m) {
  if (c.type != m.type) {
    std::ostringstream s;
    s << "type " << c.type << ", not " << m.type;
    return s.str();
  }
  if (m.type == Bezier) {
    const size_t placed = m.points.empty() ? 0 : m.points.size() - 1;
    if (c.pointCount != static_cast<int32_t>(placed) || c.tangentCount != 0) {
      std::ostringstream s;
      s << "pointCount " << c.pointCount << " tangentCount " << c.tangentCount << ", not " << placed << " and 0";
      return s.str();
    }
    // With points placed, the array also holds the rubber-band point.
    return compareArray("points", c.points, placed == 0 ? 0 : static_cast<int64_t>(placed) + 1,
                        m.points, true);
  }
  if (c.pointCount != static_cast<int32_t>(m.points.size()) ||
      c.tangentCount != static_cast<int32_t>(m.tangents.size())) {
    std::ostringstream s;
    s << "pointCount " << c.pointCount << " tangentCount " << c.tangentCount << ", not " << m.points.size()
      << " and " << m.tangents.size();
    return s.str();
  }
  const std::string points = compareArray("points", c.points, c.pointCount, m.points, true);
  if (!points.empty()) return points;
  return compareArray("tangents", c.tangents, c.tangentCount, m.tangents, false);
}

}  // namespace

void CurveModel::reset() {
  clearSlots();
  newType_ = Bezier;
  std::memset(keys_, 0, sizeof keys_);
  std::memset(pressUnseen_, 0, sizeof pressUnseen_);
  std::memset(releaseHeldBack_, 0, sizeof releaseHeldBack_);
  pointer_ = {0, 0};
  pointerSeen_ = {0, 0};
  active_ = true;
  construction_ = false;
  curvature_ = false;
  inset_ = false;
  focusSlot_ = -1;
  focusSegment_ = 0;
  forgetHistory();
  undosMade_ = 0;
  movesMade_ = 0;
  editMode_ = false;
  held_hand_.hold = Hold::None;
  std::memset(held_, 0, sizeof held_);
  std::memset(controlInPress_, 0, sizeof controlInPress_);
  std::memset(shiftInPress_, 0, sizeof shiftInPress_);
}

namespace {

// The drawing of two sets is the same: an open Bezier curve's rubber band is the pointer's, not the
// drawing's, and a change to it alone is no step.
bool sameDrawing(const std::vector<ModelCurve>& a, const std::vector<ModelCurve>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const ModelCurve& x = a[i];
    const ModelCurve& y = b[i];
    if (x.present != y.present) return false;
    if (!x.present) continue;  // an empty slot has nothing else to it (the right button "finishes" it)
    if (x.type != y.type || x.finished != y.finished) return false;
    if (x.points.size() != y.points.size() || x.tangents.size() != y.tangents.size()) return false;
    size_t compared = x.points.size();
    if (x.type == Bezier && !x.finished && compared > 0) --compared;
    for (size_t k = 0; k < compared; ++k)
      if (std::memcmp(&x.points[k], &y.points[k], sizeof(ScenePoint)) != 0) return false;
    for (size_t k = 0; k < x.tangents.size(); ++k)
      if (std::memcmp(&x.tangents[k], &y.tangents[k], sizeof(ScenePoint)) != 0) return false;
  }
  return true;
}

}  // namespace

void CurveModel::record(const std::vector<ModelCurve>& before) {
  if (sameDrawing(before, slots_)) return;
  std::vector<std::vector<ModelCurve>>().swap(redoStates_);
  undoStates_.push_back(before);
  if (undoStates_.size() > historySteps) undoStates_.erase(undoStates_.begin());
}

void CurveModel::undo() {
  if (undoStates_.empty()) return;
  redoStates_.push_back(std::move(slots_));
  slots_ = std::move(undoStates_.back());
  undoStates_.pop_back();
  ++undosMade_;
}

void CurveModel::redo() {
  if (redoStates_.empty()) return;
  undoStates_.push_back(std::move(slots_));
  slots_ = std::move(redoStates_.back());
  redoStates_.pop_back();
}

namespace {

// The handles of one curve: placed points (a finished Bezier curve's last control point too), then a
// Ferguson curve's vector ends.
size_t pointHandlesOf(const ModelCurve& c) {
  if (c.type == Ferguson) return c.points.size();
  if (c.finished) return c.points.size();
  return c.points.empty() ? 0 : c.points.size() - 1;
}

ScenePoint handleAt(const ModelCurve& c, bool vectorEnd, size_t i) {
  const ScenePoint& p = c.points[i];
  if (!vectorEnd) return p;
  return {p.x + c.tangents[i].x, p.y + c.tangents[i].y, p.z};
}

ScenePoint& entryOf(std::vector<ModelCurve>& slots, size_t slot, bool vectorEnd, size_t i) {
  return vectorEnd ? slots[slot].tangents[i] : slots[slot].points[i];
}

// Puts a handle at q: a point moves (its vector is a displacement and goes along), a vector's end turns
// the vector; z keeps its bits.
void moveTo(std::vector<ModelCurve>& slots, size_t slot, bool vectorEnd, size_t i, const ScenePoint& q) {
  ScenePoint& point = slots[slot].points[i];
  if (!vectorEnd) {
    point.x = q.x;
    point.y = q.y;
    return;
  }
  ScenePoint& v = slots[slot].tangents[i];
  v.x = q.x - point.x;
  v.y = q.y - point.y;
}

}  // namespace

void CurveModel::putDown() {
  if (held_hand_.hold == Hold::None) return;
  held_hand_.hold = Hold::None;
  std::vector<ModelCurve> before = slots_;
  entryOf(before, held_hand_.slot, held_hand_.vectorEnd, held_hand_.index) = held_hand_.entry;
  const size_t steps = undoStates_.size();
  record(before);
  if (undoStates_.size() != steps || !sameDrawing(before, slots_)) ++movesMade_;
}

int64_t CurveModel::handleCount() const {
  int64_t n = 0;
  for (const ModelCurve& c : slots_)
    if (c.present) n += static_cast<int64_t>(pointHandlesOf(c) + (c.type == Ferguson ? c.tangents.size() : 0));
  return n;
}

void CurveModel::handEditing(bool click, const ScenePoint& p) {
  Held& h = held_hand_;
  const auto follow = [&] {
    if (p.x != h.press.x || p.y != h.press.y) h.moved = true;
    const ScenePoint q = {h.from.x + (p.x - h.press.x), h.from.y + (p.y - h.press.y), h.from.z};
    moveTo(slots_, h.slot, h.vectorEnd, h.index, q);
  };
  switch (h.hold) {
    case Hold::None: {
      if (!click) break;
      double best = 8.0 * 8.0;
      bool found = false;
      for (size_t slot = 0; slot < slots_.size(); ++slot) {
        const ModelCurve& c = slots_[slot];
        if (!c.present) continue;
        const size_t points = pointHandlesOf(c);
        const size_t vectors = c.type == Ferguson ? c.tangents.size() : 0;
        for (size_t k = 0; k < points + vectors; ++k) {
          const bool vectorEnd = k >= points;
          const size_t i = vectorEnd ? k - points : k;
          const ScenePoint at = handleAt(c, vectorEnd, i);
          const double dx = static_cast<double>(at.x) - static_cast<double>(p.x);
          const double dy = static_cast<double>(at.y) - static_cast<double>(p.y);
          const double d = dx * dx + dy * dy;
          if (d <= best) {
            best = d;
            found = true;
            h = {Hold::Dragged, slot, vectorEnd, i, at, p, entryOf(slots_, slot, vectorEnd, i), false};
          }
        }
      }
      if (found && !held_[vk::LeftButton]) h.hold = Hold::Carried;  // a tap: carried
      break;
    }
    case Hold::Dragged:
      if (held_[vk::LeftButton])
        follow();
      else if (h.moved)
        putDown();
      else
        h.hold = Hold::Carried;
      break;
    case Hold::Carried:
      follow();
      if (click) putDown();
      break;
  }
}

void CurveModel::forgetHistory() {
  std::vector<std::vector<ModelCurve>>().swap(undoStates_);
  std::vector<std::vector<ModelCurve>>().swap(redoStates_);
}

int64_t CurveModel::historyHeap() const {
  int64_t bytes = 0;
#ifdef SPLINORA_SANITIZER_HEAP
  const auto block = [&bytes](const void* p) {
    if (p != nullptr && __sanitizer_get_ownership(p)) bytes += static_cast<int64_t>(__sanitizer_get_allocated_size(p));
  };
  for (const auto* stack : {&undoStates_, &redoStates_}) {
    block(stack->data());
    for (const std::vector<ModelCurve>& state : *stack) {
      block(state.data());
      for (const ModelCurve& c : state) {
        block(c.points.data());
        block(c.tangents.data());
      }
    }
  }
#endif
  return bytes;
}

void CurveModel::keyMessage(int code, bool down) {
  if (code < 0 || code > 255) return;
  if (down) {
    keys_[code] = 1;
    pressUnseen_[code] = 1;
    releaseHeldBack_[code] = 0;
    held_[code] = 1;
    shiftInPress_[code] = held_[vk::Shift];
    controlInPress_[code] = held_[vk::Control];
    for (int other = 0; other < 256; ++other) {
      if (!held_[other]) continue;
      if (code == vk::Shift) shiftInPress_[other] = 1;
      if (code == vk::Control) controlInPress_[other] = 1;
    }
    return;
  }
  held_[code] = 0;
  if (pressUnseen_[code]) {
    releaseHeldBack_[code] = 1;
  } else {
    keys_[code] = 0;
  }
}

void CurveModel::keepFocusOnACurve() {
  if (focusSlot_ < 0 || focusSlot_ >= static_cast<int64_t>(slots_.size()) ||
      !slots_[static_cast<size_t>(focusSlot_)].present) {
    focusSlot_ = -1;
    focusSegment_ = 0;
    return;
  }
  const int64_t last = focusStops(slots_[static_cast<size_t>(focusSlot_)]) - 1;
  if (focusSegment_ > last) focusSegment_ = last;
}

void CurveModel::stepFocus(bool backwards) {
  const auto count = static_cast<int64_t>(slots_.size());
  if (!backwards) {
    if (focusSlot_ >= 0 && focusSegment_ + 1 < focusStops(slots_[static_cast<size_t>(focusSlot_)])) {
      ++focusSegment_;
      return;
    }
    for (int64_t i = focusSlot_ + 1; i < count; ++i)
      if (slots_[static_cast<size_t>(i)].present) {
        focusSlot_ = i;
        focusSegment_ = 0;
        return;
      }
  } else {
    if (focusSlot_ >= 0 && focusSegment_ > 0) {
      --focusSegment_;
      return;
    }
    for (int64_t i = (focusSlot_ < 0 ? count : focusSlot_) - 1; i >= 0; --i)
      if (slots_[static_cast<size_t>(i)].present) {
        focusSlot_ = i;
        focusSegment_ = focusStops(slots_[static_cast<size_t>(i)]) - 1;
        return;
      }
  }
  focusSlot_ = -1;
  focusSegment_ = 0;
}

std::string CurveModel::checkBeforePass() const {
  for (int code = 0; code < 256; ++code) {
    if (keys.down[code] != keys_[code]) {
      std::ostringstream s;
      s << "before the pass key " << code << " is " << int(keys.down[code]) << ", not " << int(keys_[code]);
      return s.str();
    }
  }
  return "";
}

int64_t CurveModel::frame(const uint8_t* seen) {
  pointerSeen_ = pointer_;
  const ScenePoint p = scenePoint(pointer_);
  // Where the set outlives the pass, a refused allocation is told apart from a fault by what
  // the program stored: a dropped click leaves the curve as if there had been none.
  const bool setSurvives = !seen[vk::K] && !seen[vk::F1];
  // Backspace in the same frame takes the click back before the program's state is seen.
  const bool clickVisible = setSurvives && !seen[vk::Back];
  int64_t explained = 0;
  expected_ = {0, 0, 1, 4};  // the crosshair
  tangentMarks_ = 0;

  // The editing keys, before the curve pass: E, then Ctrl+Z undoes (with Shift it redoes), Ctrl+Y
  // redoes, a point held being put down first; then the pointer in edit mode, which takes the click.
  if (seen[vk::E]) {
    keys_[vk::E] = 0;
    if (editMode_) putDown();
    editMode_ = !editMode_;
  }
  if (seen[vk::Z] && (controlInPress_[vk::Z] || held_[vk::Control])) {
    putDown();
    keys_[vk::Z] = 0;
    const bool again = shiftInPress_[vk::Z] || held_[vk::Shift];
    if (again ? !redoStates_.empty() : !undoStates_.empty()) historyMove_ = again ? 1 : -1;
    again ? redo() : undo();
  }
  if (seen[vk::Y] && (controlInPress_[vk::Y] || held_[vk::Control])) {
    putDown();
    keys_[vk::Y] = 0;
    if (!redoStates_.empty()) historyMove_ = 1;
    redo();
  }
  const bool click = seen[vk::LeftButton] != 0 && !editMode_;
  if (editMode_) {
    keys_[vk::LeftButton] = 0;
    handEditing(seen[vk::LeftButton] != 0, p);
  }

  // The curve pass.
  std::vector<ModelCurve> before;
  if (click) before = slots_;
  for (size_t i = 0; i < slots_.size(); ++i) {
    ModelCurve& slot = slots_[i];
    if (!slot.present) continue;
    ModelCurve withClick = edited(slot, click, p);
    if (clickVisible && click && !slot.finished && static_cast<int32_t>(i) < curveCount && curves[i] != nullptr &&
        !compareGeometry(*curves[i], withClick).empty()) {
      ModelCurve without = edited(slot, false, p);
      if (compareGeometry(*curves[i], without).empty()) {
        withClick = std::move(without);
        ++explained;
      }
    }
    slot = std::move(withClick);
    addDrawing(expected_, slot);
  }
  keys_[vk::LeftButton] = 0;
  if (click) record(before);
  // Edit mode's handles: one batch of a square (4 lines) each, and the held one's larger square.
  if (editMode_) {
    const int64_t handles = handleCount();
    if (handles > 0) {
      ++expected_.lineBatches;
      expected_.lineVertices += 8 * handles;
    }
    if (held_hand_.hold != Hold::None) {
      ++expected_.lineBatches;
      expected_.lineVertices += 8;
    }
  }

  // The instruments' step, over the curves as the curve pass left them.
  if (seen[vk::T]) construction_ = !construction_;
  if (seen[vk::C]) curvature_ = !curvature_;
  if (seen[vk::B]) inset_ = !inset_;
  keepFocusOnACurve();
  if (seen[vk::F]) stepFocus(shiftInPress_[vk::F] || held_[vk::Shift]);
  for (int code : {vk::T, vk::C, vk::P, vk::Right, vk::Left, vk::F, vk::B, vk::L}) keys_[code] = 0;
  const bool focused = focusSlot_ >= 0;
  const bool reading = construction_ || curvature_ || inset_;
  const int64_t readSlot = focused ? focusSlot_ : static_cast<int64_t>(slots_.size()) - 1;
  int64_t readPoints = 0;
  for (size_t i = 0; i < slots_.size() && reading; ++i) {
    const ModelCurve& slot = slots_[i];
    if (!slot.present || (focused && static_cast<int64_t>(i) != focusSlot_)) continue;
    const int64_t only = focused && slot.type == Ferguson ? focusSegment_ : -1;
    const int64_t points = addConstruction(expected_, slot, construction_, only);
    if (curvature_) tangentMarks_ += points;
    if (static_cast<int64_t>(i) == readSlot) readPoints = points;
  }
  // The focused curve's marks: a square (4 lines) round each of its points, the rubber band none.
  if (focused) {
    const ModelCurve& c = slots_[static_cast<size_t>(focusSlot_)];
    const auto size = static_cast<int64_t>(c.points.size());
    const int64_t entries = c.type == Bezier && !c.finished && size > 0 ? size - 1 : size;
    if (entries > 0) {
      ++expected_.lineBatches;
      expected_.lineVertices += 8 * entries;
    }
  }
  // The inset: its frame, the functions drawn (101 vertices each), a Ferguson segment's zero line,
  // the line at t.
  if (inset_ && readPoints > 0) {
    const ModelCurve& c = slots_[static_cast<size_t>(readSlot)];
    ++expected_.strips;
    expected_.stripVertices += 5;
    const int64_t functions = c.type == Bezier ? shownBasisCount(static_cast<int>(c.points.size()) - 1) : 4;
    expected_.strips += functions;
    expected_.stripVertices += 101 * functions;
    if (c.type == Ferguson) {
      ++expected_.lineBatches;
      expected_.lineVertices += 2;
    }
    ++expected_.lineBatches;
    expected_.lineVertices += 2;
  }

  // The command step: space, then 1 or 2, then the right button, then K, then Backspace.
  if (seen[vk::Space]) {
    putDown();
    before = slots_;
    if (slots_.size() < setCapacity) {
      const size_t index = slots_.size();
      bool present = true;
      if (setSurvives && static_cast<int32_t>(index) < curveCount && curves[index] == nullptr) {
        present = false;
        ++explained;
      }
      slots_.push_back({present, newType_, false, {}, {}});
    }
    keys_[vk::Space] = 0;
    record(before);
  }
  if (seen[vk::One]) {
    newType_ = Bezier;
    keys_[vk::One] = 0;
  } else if (seen[vk::Two]) {
    newType_ = Ferguson;
    keys_[vk::Two] = 0;
  }
  if (seen[vk::RightButton] && !slots_.empty()) {
    putDown();
    before = slots_;
    for (ModelCurve& slot : slots_) slot.finished = true;
    keys_[vk::RightButton] = 0;
    record(before);
  }
  if (seen[vk::K]) {
    putDown();
    before = slots_;
    clearSlots();
    keys_[vk::K] = 0;
    record(before);
  }
  // Backspace: an unfinished curve's last click taken back. A Bezier curve's points end with the
  // rubber-band point, which goes too once no placed point is left.
  if (seen[vk::Back]) {
    putDown();
    before = slots_;
    for (ModelCurve& slot : slots_) {
      if (!slot.present || slot.finished) continue;
      if (slot.type == Bezier) {
        if (slot.points.size() >= 2) slot.points.erase(slot.points.end() - 2);
        if (slot.points.size() == 1) slot.points.clear();
      } else if (!slot.tangents.empty() && slot.tangents.size() == slot.points.size()) {
        slot.tangents.pop_back();
      } else if (!slot.points.empty()) {
        slot.points.pop_back();
      }
    }
    keys_[vk::Back] = 0;
    record(before);
  }
  // S saves after the frame is drawn; what it writes is checked elsewhere, here only that it is taken.
  if (seen[vk::S]) keys_[vk::S] = 0;
  return explained;
}

std::string CurveModel::afterPass(int64_t refused, PassResult result) {
  uint8_t seen[256];
  std::memcpy(seen, keys_, sizeof seen);
  const bool switched = seen[vk::F1] != 0;
  historyMove_ = 0;
  const int64_t explained = active_ ? frame(seen) : 0;

  // The main loop: the F1 switch deletes every curve, also while minimised; then the held-back
  // releases land if a frame was drawn, unless the new window could not be made.
  if (switched) {
    keys_[vk::F1] = 0;
    putDown();
    std::vector<ModelCurve> before = slots_;
    clearSlots();
    record(before);
    // A new window that could not be made ends the program, and its history with it.
    if (result == PassResult::CreationFailed) forgetHistory();
  }
  if (active_ && result != PassResult::CreationFailed) {
    for (int code = 0; code < 256; ++code) {
      pressUnseen_[code] = 0;
      if (releaseHeldBack_[code]) keys_[code] = 0;
      releaseHeldBack_[code] = 0;
    }
  }

  // A refused allocation may have cost the history steps (the oldest first, or all of them with the
  // change it could not keep) or an undo its arrays (nothing undone then): the model follows.
  drawingKnown_ = true;
  if (refused > 0) {
    // The frame drew the drawing the undo could not change: not the one the model expected of it.
    if (historyMove_ < 0 && static_cast<size_t>(undoableSteps()) == undoStates_.size() + 1) {
      redo();
      --undosMade_;
      drawingKnown_ = false;
    } else if (historyMove_ > 0 && static_cast<size_t>(redoableSteps()) == redoStates_.size() + 1) {
      undo();
      --undosMade_;
      drawingKnown_ = false;
    }
    while (undoStates_.size() > static_cast<size_t>(undoableSteps())) undoStates_.erase(undoStates_.begin());
    if (redoableSteps() == 0) std::vector<std::vector<ModelCurve>>().swap(redoStates_);
  }
  if (static_cast<size_t>(undoableSteps()) != undoStates_.size() ||
      static_cast<size_t>(redoableSteps()) != redoStates_.size()) {
    std::ostringstream s;
    s << "the history holds " << undoableSteps() << " steps to undo and " << redoableSteps() << " to redo, not "
      << undoStates_.size() << " and " << redoStates_.size();
    return s.str();
  }
  if (explained > refused) {
    std::ostringstream s;
    s << explained << " dropped clicks or empty slots, but only " << refused << " allocations refused";
    return s.str();
  }
  if (result == PassResult::CreationFailed && !switched) return "the pass failed a creation it never began";
  return compareWithProgram();
}

void CurveModel::programEnded() {
  clearSlots();
  forgetHistory();
  editMode_ = false;
  held_hand_.hold = Hold::None;
}

std::string CurveModel::compareWithProgram() const {
  std::ostringstream s;  // made once per pass; written only to describe a difference
  if (curveCount != static_cast<int32_t>(slots_.size())) {
    s << "curveCount " << curveCount << ", not " << slots_.size();
    return s.str();
  }
  if (newCurveType != newType_) {
    s << "newCurveType " << newCurveType << ", not " << newType_;
    return s.str();
  }
  if (instrumentState.construction != construction_ || instrumentState.curvature != curvature_) {
    s << "instruments T " << instrumentState.construction << " C " << instrumentState.curvature << ", not "
      << construction_ << " " << curvature_;
    return s.str();
  }
  // As stored: checking it against the curves here would change what the next frame reads (a curve
  // deleted by K in this pass and brought back by an undo in the next stays focused).
  const CurveFocus focus = storedCurveFocus();
  if (instrumentState.inset != inset_ || focus.slot != focusSlot_ || focus.segment != focusSegment_) {
    s << "inset " << instrumentState.inset << " focus " << focus.slot << "/" << focus.segment << ", not " << inset_
      << " " << focusSlot_ << "/" << focusSegment_;
    return s.str();
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    const ModelCurve& m = slots_[i];
    const Curve* c = curves[i];
    if ((c != nullptr) != m.present) {
      s << "slot " << i << (m.present ? " is empty" : " holds a curve it should not");
      return s.str();
    }
    if (c == nullptr) continue;
    if (c->finished != m.finished) {
      s << "slot " << i << " finished " << c->finished << ", not " << m.finished;
      return s.str();
    }
    const std::string geometry = compareGeometry(*c, m);
    if (!geometry.empty()) return "slot " + std::to_string(i) + ": " + geometry;
  }
  for (int code = 0; code < 256; ++code) {
    if (keys.down[code] != keys_[code]) {
      s << "key " << code << " is " << int(keys.down[code]) << ", not " << int(keys_[code]);
      return s.str();
    }
  }
  if (pointerPos.x != pointerSeen_.x || pointerPos.y != pointerSeen_.y) {
    s << "pointerPos (" << pointerPos.x << ", " << pointerPos.y << "), not (" << pointerSeen_.x << ", "
      << pointerSeen_.y << ")";
    return s.str();
  }
  return "";
}

size_t CurveModel::longestCurve() const {
  size_t longest = 0;
  for (const ModelCurve& m : slots_)
    if (m.present && m.points.size() > longest) longest = m.points.size();
  return longest;
}
