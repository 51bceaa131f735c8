// The strokes a save keeps from its frame: none but while main loop's save frame is drawn.
#include "instruments/stroke_pen.h"

SceneStrokes* strokeCapture = nullptr;
