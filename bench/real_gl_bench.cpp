// Whole frames on Mesa's software OpenGL (off-screen, through OSMesa) and the same frames on the null
// OpenGL in one run, so the program's own share of a real frame can be read from one set of figures.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "system/opengl.h"
// After the project's header: it brings in GL/gl.h the way the program needs it.
#include <GL/osmesa.h>

#include "app/scene.h"
#include "bench/null_gl.h"
#include "editor/curve.h"
#include "editor/frame.h"
#include "instruments/construction.h"
#include "instruments/curve_at_t.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "system/input_state.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gl_entry_points.h"

// This executable defines every entry point of the program's list and forwards each call to the
// backend in use. The null OpenGL is linked with its entry points renamed nullGl_<name> (see
// bench/CMakeLists.txt) and Mesa is opened at run time, so nothing links the real names but the
// switch: a call that bypassed it would be an undefined symbol, not a silently real or null call.
extern "C" {
#define DECLARE_NULL_ENTRY(result, name, op, parameters, arguments) result APIENTRY nullGl_##name parameters;
SPLINORA_GL_ENTRY_POINTS(DECLARE_NULL_ENTRY)
#undef DECLARE_NULL_ENTRY
}

namespace {

struct GlTable {
#define TABLE_ENTRY(result, name, op, parameters, arguments) result(APIENTRY* name) parameters;
  SPLINORA_GL_ENTRY_POINTS(TABLE_ENTRY)
#undef TABLE_ENTRY
  // Not called by the program: the benchmark's own wait for the frame to be rasterised.
  void(APIENTRY* finish)();
};

void APIENTRY finishNothing() {}

const GlTable nullTable = {
#define NULL_ENTRY(result, name, op, parameters, arguments) nullGl_##name,
    SPLINORA_GL_ENTRY_POINTS(NULL_ENTRY)
#undef NULL_ENTRY
        finishNothing,
};

GlTable mesaTable = {};
const GlTable* activeGl = &nullTable;

}  // namespace

extern "C" {
#define FORWARD_ENTRY(result, name, op, parameters, arguments) \
  result APIENTRY name parameters { return activeGl->name arguments; }
SPLINORA_GL_ENTRY_POINTS(FORWARD_ENTRY)
#undef FORWARD_ENTRY
}

namespace {

constexpr int sceneWidth = 800;
constexpr int sceneHeight = 600;

// dlsym hands back object pointers; a function pointer of the same size is copied out of one.
template <typename Function>
Function asFunction(void* address) {
  Function function = nullptr;
  static_assert(sizeof function == sizeof address, "function and object pointers differ in size");
  std::memcpy(&function, &address, sizeof function);
  return function;
}

// The off-screen Mesa context: the library, its entry points and the 800 x 600 RGBA buffer.
struct Mesa {
  void* library = nullptr;
  OSMesaContext context = nullptr;
  std::vector<GLubyte> pixels;
  decltype(&OSMesaDestroyContext) destroyContext = nullptr;
  const GLubyte*(APIENTRY* getString)(GLenum) = nullptr;
};

Mesa mesa;

enum class MesaStart { Ready, NoLibrary, Failed };

MesaStart startMesa() {
  for (const char* name : {"libOSMesa.so.8", "libOSMesa.so"}) {
    mesa.library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (mesa.library != nullptr) break;
  }
  if (mesa.library == nullptr) {
    std::fprintf(stderr, "real_gl_bench: Mesa's off-screen library is not installed: %s\n", dlerror());
    return MesaStart::NoLibrary;
  }
  const auto createContext =
      asFunction<decltype(&OSMesaCreateContextExt)>(dlsym(mesa.library, "OSMesaCreateContextExt"));
  const auto makeCurrent = asFunction<decltype(&OSMesaMakeCurrent)>(dlsym(mesa.library, "OSMesaMakeCurrent"));
  const auto getProcAddress =
      asFunction<decltype(&OSMesaGetProcAddress)>(dlsym(mesa.library, "OSMesaGetProcAddress"));
  mesa.destroyContext =
      asFunction<decltype(&OSMesaDestroyContext)>(dlsym(mesa.library, "OSMesaDestroyContext"));
  if (createContext == nullptr || makeCurrent == nullptr || getProcAddress == nullptr ||
      mesa.destroyContext == nullptr) {
    std::fprintf(stderr, "real_gl_bench: the off-screen library lacks an OSMesa entry point\n");
    return MesaStart::Failed;
  }

  mesa.context = createContext(OSMESA_RGBA, 0, 0, 0, nullptr);
  mesa.pixels.assign(static_cast<size_t>(sceneWidth) * sceneHeight * 4, 0);
  if (mesa.context == nullptr ||
      !makeCurrent(mesa.context, mesa.pixels.data(), GL_UNSIGNED_BYTE, sceneWidth, sceneHeight)) {
    std::fprintf(stderr, "real_gl_bench: no off-screen Mesa context could be made current\n");
    return MesaStart::Failed;
  }

  bool complete = true;
  const auto lookUp = [&](const char* name) {
    const OSMESAproc address = getProcAddress(name);
    if (address == nullptr) {
      std::fprintf(stderr, "real_gl_bench: Mesa has no %s\n", name);
      complete = false;
    }
    return address;
  };
#define LOOK_UP_ENTRY(result, name, op, parameters, arguments) \
  mesaTable.name = reinterpret_cast<result(APIENTRY*) parameters>(lookUp(#name));
  SPLINORA_GL_ENTRY_POINTS(LOOK_UP_ENTRY)
#undef LOOK_UP_ENTRY
  mesaTable.finish = reinterpret_cast<void(APIENTRY*)()>(lookUp("glFinish"));
  mesa.getString = reinterpret_cast<const GLubyte*(APIENTRY*)(GLenum)>(lookUp("glGetString"));
  return complete ? MesaStart::Ready : MesaStart::Failed;
}

void stopMesa() {
  if (mesa.context != nullptr) mesa.destroyContext(mesa.context);
  mesa.context = nullptr;
  // The library stays loaded: its threads and exit handlers may still refer to it.
}

std::string glText(GLenum name) {
  const GLubyte* text = mesa.getString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "?";
}

// One pass of the main loop: the frame, then the releases that waited for it.
void runFrame() {
  drawFrame();
  releaseTappedKeys();
}

// A key or button pressed and released between two frames, as a quick tap arrives from the shell.
void tap(int code) {
  setKeyState(static_cast<uint64_t>(code), true);
  runFrame();
  setKeyState(static_cast<uint64_t>(code), false);
}

struct Clicker {
  std::mt19937 rng;
  void clickSomewhere() {
    std::uniform_int_distribution<int32_t> x(0, sceneWidth - 1), y(0, sceneHeight - 1);
    const int32_t px = x(rng);
    fakePlatform::setPointer(px, y(rng));
    tap(vk::LeftButton);
  }
};

// A scene is made as a user makes it, with key taps and clicks, and checked afterwards: the
// figures mean nothing if the editor built something else.
struct Scene {
  const char* name;
  bool (*build)();
  std::vector<Curve*> curves;  // the built curves while another scene is installed
  CurveType newType = Bezier;
  bool built = false;
  bool usable = false;
};

bool buildEmpty() { return curveCount == 0; }

// 100 Ferguson curves take 19 clicks, then 100 Bezier curves join and all take 20 more: the Ferguson
// curves end with 20 points and 19 tangent vectors (their last segment in preview), the Bezier
// curves with 20 placed points and the rubber-band point.
bool buildHeavy() {
  Clicker clicker{std::mt19937(7)};
  tap(vk::Two);
  for (int i = 0; i < maxCurves / 2; ++i) tap(vk::Space);
  for (int k = 0; k < 19; ++k) clicker.clickSomewhere();
  tap(vk::One);
  for (int i = 0; i < maxCurves / 2; ++i) tap(vk::Space);
  for (int k = 0; k < 20; ++k) clicker.clickSomewhere();

  if (curveCount != maxCurves) return false;
  for (int i = 0; i < curveCount; ++i) {
    const Curve* c = curves[i];
    const bool ferguson = i < maxCurves / 2;
    if (c == nullptr || c->finished || c->pointCount != 20) return false;
    if (ferguson ? c->type != Ferguson || c->tangentCount != 19 : c->type != Bezier) return false;
  }
  return true;
}

// One unfinished Bezier curve of `controlPoints` control points: the placed ones and the rubber band.
bool buildBezier(int controlPoints) {
  Clicker clicker{std::mt19937(11)};
  tap(vk::One);
  tap(vk::Space);
  for (int k = 0; k < controlPoints - 1; ++k) clicker.clickSomewhere();
  return curveCount == 1 && curves[0] != nullptr && curves[0]->type == Bezier &&
         curves[0]->pointCount == controlPoints - 1;
}

Scene scenes[] = {
    {"empty", buildEmpty, {}},
    {"heavy", buildHeavy, {}},
    {"bezier132", [] { return buildBezier(132); }, {}},
    {"bezier1000", [] { return buildBezier(1000); }, {}},
    {"bezier10000", [] { return buildBezier(10000); }, {}},
};

// One curve of each degree the detail of the construction was chosen at (degree = points - 1).
Scene detailScenes[] = {
    {"bezier6", [] { return buildBezier(6); }, {}},       {"bezier11", [] { return buildBezier(11); }, {}},
    {"bezier13", [] { return buildBezier(13); }, {}},     {"bezier16", [] { return buildBezier(16); }, {}},
    {"bezier21", [] { return buildBezier(21); }, {}},     {"bezier31", [] { return buildBezier(31); }, {}},
    {"bezier51", [] { return buildBezier(51); }, {}},     {"bezier101", [] { return buildBezier(101); }, {}},
    {"bezier131", [] { return buildBezier(131); }, {}},   {"bezier201", [] { return buildBezier(201); }, {}},
    {"bezier501", [] { return buildBezier(501); }, {}},   {"bezier1001", [] { return buildBezier(1001); }, {}},
    {"bezier2001", [] { return buildBezier(2001); }, {}}, {"bezier5001", [] { return buildBezier(5001); }, {}},
};

Scene* installedScene = nullptr;

void putAwayInstalledScene() {
  if (installedScene == nullptr) return;
  installedScene->curves.assign(curves, curves + curveCount);
  installedScene->newType = newCurveType;
  curveCount = 0;  // the records now belong to the scene
  installedScene = nullptr;
}

// Builds a scene on the null OpenGL (building the 10,000-point curve draws it 10,000 times) into the
// empty editor, once; a scene the editor built otherwise is freed and stays unusable.
void buildScene(Scene& scene) {
  const GlTable* previous = activeGl;
  activeGl = &nullTable;
  resetKeyTable();
  newCurveType = Bezier;
  scene.usable = scene.build();
  activeGl = previous;
  scene.built = true;
  if (scene.usable) {
    installedScene = &scene;
  } else {
    deleteAllCurves();
  }
}

bool installScene(Scene& scene) {
  if (installedScene == &scene) return true;
  putAwayInstalledScene();
  if (!scene.built) {
    buildScene(scene);
    return scene.usable;
  }
  if (!scene.usable) return false;
  for (size_t i = 0; i < scene.curves.size(); ++i) curves[i] = scene.curves[i];
  curveCount = static_cast<int32_t>(scene.curves.size());
  newCurveType = scene.newType;
  installedScene = &scene;
  return true;
}

void freeAllScenes() {
  std::vector<Scene*> all;
  for (Scene& scene : scenes) all.push_back(&scene);
  for (Scene& scene : detailScenes) all.push_back(&scene);
  for (Scene* each : all) {
    Scene& scene = *each;
    if (!scene.built || !installScene(scene)) continue;
    deleteAllCurves();
    scene.curves.clear();
    scene.built = false;
    installedScene = nullptr;
  }
}

// Draws the installed scene with the pointer moving, as curve_bench's heavy frame does, so the
// rubber band and the previews change from frame to frame.
int64_t frameStep = 0;
void drawMovingFrame(const GlTable& gl) {
  ++frameStep;
  fakePlatform::setPointer(static_cast<int32_t>(100 + frameStep % 600),
                           static_cast<int32_t>(50 + (frameStep * 7) % 500));
  fakePlatform::setCounter(frameStep * 16667);
  runFrame();
  gl.finish();
}

void frameBenchmark(benchmark::State& state, Scene* scene, const GlTable* gl) {
  if (!installScene(*scene)) {
    state.SkipWithError("the editor did not build the scene as planned");
    return;
  }
  activeGl = gl;
  drawMovingFrame(*gl);  // the first frame after a switch may compile Mesa's shaders
  nullGl::reset();
  for (auto _ : state) drawMovingFrame(*gl);
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // Inverted rate: seconds per (frames / 1000), that is milliseconds per frame.
  state.counters["ms_per_frame"] =
      benchmark::Counter(frames / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (gl == &nullTable)
    state.counters["gl_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(nullGl::calls()), benchmark::Counter::kAvgIterations);
  activeGl = &nullTable;
}

// A t between the drawn vertices, so the point at t is evaluated as the sweep evaluates it.
constexpr double sweptT = 0.3713;

// The instruments for the frames that follow: T (construction), C (curvature), both, or none (the
// frame is then call for call what it was before them).
void setInstruments(bool construction, bool curvature) {
  resetInstruments();
  frameInstrumentsStep = stepInstruments;
  instrumentState.construction = construction;
  instrumentState.curvature = curvature;
  instrumentState.t = sweptT;
}

struct InstrumentedScene {
  Scene* scene;
  bool construction;
  bool curvature;
};

void instrumentedFrameBenchmark(benchmark::State& state, InstrumentedScene which, const GlTable* gl) {
  setInstruments(which.construction, which.curvature);
  frameBenchmark(state, which.scene, gl);
  setInstruments(false, false);
}

// The construction the detail benchmarks draw in place of the instruments' step, for curve 0.
ConstructionDetail forcedDetail = ConstructionDetail::EveryLevel;
void forcedConstruction() {
  const Curve& curve = *curves[0];
  const int count = curve.pointCount + 1;
  const PlanePoint point = bezierAtT(count, curve.points, sweptT).point;
  drawBezierConstruction(count, curve.points, sweptT, point, true, forcedDetail);
}

// A frame of one unfinished curve with its construction in the given detail (-1: none), drawn where
// the instruments draw it: against the frame without it, what that detail costs at that degree, on
// Mesa and in the program's own work (the null OpenGL).
struct DetailRun {
  Scene* scene;
  int detail;
  const GlTable* gl;
};

void detailBenchmark(benchmark::State& state, DetailRun run) {
  Scene* scene = run.scene;
  const int detail = run.detail;
  if (!installScene(*scene) || curveCount != 1) {
    state.SkipWithError("the editor did not build the scene as planned");
    return;
  }
  setInstruments(false, false);
  if (detail >= 0) {
    forcedDetail = static_cast<ConstructionDetail>(detail);
    frameInstrumentsStep = forcedConstruction;
  }
  frameBenchmark(state, scene, run.gl);
  setInstruments(false, false);
}

// Writes what Mesa drew for a scene as a binary PPM, top row first, for looking at by eye.
bool writeSnapshot(const std::string& folder, const char* sceneName) {
  const std::string path = folder + "/" + sceneName + ".ppm";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "real_gl_bench: cannot write %s\n", path.c_str());
    return false;
  }
  std::fprintf(file, "P6\n%d %d\n255\n", sceneWidth, sceneHeight);
  bool ok = true;
  for (int row = sceneHeight - 1; row >= 0 && ok; --row)
    for (int x = 0; x < sceneWidth && ok; ++x)
      ok = std::fwrite(&mesa.pixels[(static_cast<size_t>(row) * sceneWidth + x) * 4], 1, 3, file) == 3;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "real_gl_bench: writing %s failed\n", path.c_str());
  return ok;
}

// Mesa really drew: the crosshair and the status line of an empty frame light some pixels. Guards
// against every call quietly going to the null OpenGL.
bool mesaDrewSomething() {
  std::fill(mesa.pixels.begin(), mesa.pixels.end(), GLubyte{0});
  activeGl = &mesaTable;
  installScene(scenes[0]);
  drawMovingFrame(mesaTable);
  activeGl = &nullTable;
  size_t lit = 0;
  for (size_t i = 0; i < mesa.pixels.size(); i += 4)
    if (mesa.pixels[i] != 0 || mesa.pixels[i + 1] != 0 || mesa.pixels[i + 2] != 0) ++lit;
  return lit > 100;
}

int cpusAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Takes --snapshot_dir=DIR out of the arguments before Google Benchmark reads them.
std::string takeSnapshotFolder(int& argc, char** argv) {
  const char* prefix = "--snapshot_dir=";
  std::string folder;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
      folder = argv[i] + std::strlen(prefix);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return folder;
}

// ctest reads this exit code as "skipped": no Mesa here is no failure of the program.
constexpr int exitSkipped = 77;

}  // namespace

int main(int argc, char** argv) {
  const std::string snapshotFolder = takeSnapshotFolder(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  switch (startMesa()) {
    case MesaStart::Ready: break;
    case MesaStart::NoLibrary: return exitSkipped;
    case MesaStart::Failed: stopMesa(); return 1;
  }

  // The program's own set-up on a new context: projection, font texture and lists, frame timer.
  fakePlatform::reset();
  activeGl = &mesaTable;
  resizeScene(sceneWidth, sceneHeight);
  const bool sceneReady = initScene();
  if (sceneReady) buildFont();
  timerStart(frameTimer);
  activeGl = &nullTable;
  if (!sceneReady) {
    // The box's text is Windows-1250; its caption is the path that failed.
    for (const ShownMessageBox& box : fakePlatform::shownBoxes())
      std::fprintf(stderr, "real_gl_bench: the font %s did not load (run it from the source folder)\n",
                   box.caption.c_str());
    stopMesa();
    return 1;
  }
  if (!mesaDrewSomething()) {
    std::fprintf(stderr, "real_gl_bench: Mesa drew nothing for an empty frame\n");
    stopMesa();
    return 1;
  }

  const char* threads = std::getenv("LP_NUM_THREADS");
  benchmark::AddCustomContext("gl_renderer", glText(GL_RENDERER));
  benchmark::AddCustomContext("gl_version", glText(GL_VERSION));
  benchmark::AddCustomContext("lp_num_threads", threads != nullptr ? threads : "default");
  benchmark::AddCustomContext("cpus_allowed", std::to_string(cpusAllowed()));

  for (Scene& scene : scenes) {
    // Frames per second from wall time, as a user sees them; the CPU time is the whole process's,
    // Mesa's threads included, which other work on a shared machine does not inflate.
    for (const GlTable* gl : {static_cast<const GlTable*>(&mesaTable), &nullTable})
      benchmark::RegisterBenchmark((std::string(gl == &mesaTable ? "mesa/" : "nullGl/") + scene.name).c_str(),
                                   frameBenchmark, &scene, gl)
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
  }
  // The heavy scene and the 10,000-point curve with T, with C, and with both.
  for (Scene* scene : {&scenes[1], &scenes[4]})
    for (const InstrumentedScene which : {InstrumentedScene{scene, true, false}, InstrumentedScene{scene, false, true},
                                          InstrumentedScene{scene, true, true}})
      for (const GlTable* gl : {static_cast<const GlTable*>(&mesaTable), &nullTable}) {
        const char* on = which.construction && which.curvature ? "/T+C" : which.construction ? "/T" : "/C";
        benchmark::RegisterBenchmark(
            (std::string(gl == &mesaTable ? "mesa/" : "nullGl/") + scene->name + on).c_str(),
            instrumentedFrameBenchmark, which, gl)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
      }
  // The details of the construction by degree: -1 is the frame without a construction.
  const struct {
    const char* name;
    int detail;
  } details[] = {{"none", -1},
                 {"everyLevel", static_cast<int>(ConstructionDetail::EveryLevel)},
                 {"splitPolygons", static_cast<int>(ConstructionDetail::SplitPolygons)}};
  for (Scene& scene : detailScenes)
    for (const auto& d : details) {
      const int points = std::atoi(scene.name + 6);
      if (d.detail == static_cast<int>(ConstructionDetail::EveryLevel) && points > 201) continue;
      for (const GlTable* gl : {static_cast<const GlTable*>(&mesaTable), &nullTable})
        benchmark::RegisterBenchmark((std::string(gl == &mesaTable ? "detail/mesa/" : "detail/nullGl/") +
                                      scene.name + "/" + d.name).c_str(),
                                     detailBenchmark, DetailRun{&scene, d.detail, gl})
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
  benchmark::RunSpecifiedBenchmarks();

  bool snapshotsWritten = true;
  if (!snapshotFolder.empty()) {
    activeGl = &mesaTable;
    for (Scene& scene : scenes) {
      if (!installScene(scene)) continue;
      drawMovingFrame(mesaTable);
      snapshotsWritten = writeSnapshot(snapshotFolder, scene.name) && snapshotsWritten;
    }
    setInstruments(true, true);
    for (Scene* scene : {&scenes[1], &scenes[4]}) {
      if (!installScene(*scene)) continue;
      drawMovingFrame(mesaTable);
      snapshotsWritten = writeSnapshot(snapshotFolder, (std::string(scene->name) + "-T+C").c_str()) &&
                         snapshotsWritten;
    }
    setInstruments(false, false);
    activeGl = &nullTable;
  }

  // A scene the editor built otherwise was reported as a skipped benchmark; the run still fails,
  // so the smoke test catches it.
  bool scenesUsable = true;
  std::vector<const Scene*> all;
  for (const Scene& scene : scenes) all.push_back(&scene);
  for (const Scene& scene : detailScenes) all.push_back(&scene);
  for (const Scene* each : all)
    if (const Scene& scene = *each; scene.built && !scene.usable) {
      std::fprintf(stderr, "real_gl_bench: the editor did not build the %s scene as planned\n", scene.name);
      scenesUsable = false;
    }

  benchmark::Shutdown();
  activeGl = &mesaTable;
  freeAllScenes();
  deleteFont();
  activeGl = &nullTable;
  stopMesa();
  return snapshotsWritten && scenesUsable ? 0 : 1;
}
