// What the page tells a screen reader: the drawing area described by its curves, and the readout
// mirrored in a polite live region at a few announcements a second. Both are composed by the
// portable core (editor/curve_set_description.h, instruments/readout_line.h); here they are only
// written into the page, and only when they change.
#include <emscripten/emscripten.h>

#include <cstring>

#include "app/web/web_shell.h"
#include "editor/curve_set_description.h"
#include "instruments/announcement_pace.h"
#include "instruments/instruments.h"
#include "instruments/readout_line.h"
#include "system/platform.h"

static_assert(readoutLineSize <= announcementSize, "the pace holds the whole readout line");

namespace {

// The description is an element of the page, not of the canvas, so a canvas made anew (F1) points
// to it at once (aria-describedby) and no text is lost or written twice.
EM_JS(void, writeSceneDescription, (const char* text), {
  const element = document.getElementById('splinora-scene-description');
  if (element) element.textContent = UTF8ToString(text);
});

EM_JS(void, writeReadoutLive, (const char* text), {
  const region = document.getElementById('splinora-readout-live');
  if (region) region.textContent = UTF8ToString(text);
});

char described[curveSetDescriptionSize] = "";
AnnouncementPace pace = {};

}  // namespace

void webTellScreenReader() {
  char description[curveSetDescriptionSize];
  describeCurveSet(description, sizeof description);
  if (std::strcmp(description, described) != 0) {
    std::strcpy(described, description);
    writeSceneDescription(described);
  }
  char line[readoutLineSize];
  composeReadoutLine(heardReadout(), line, sizeof line);
  if (paceAnnouncement(pace, line, platformMilliseconds())) writeReadoutLive(pace.said);
}

void webQuietScreenReader() {
  described[0] = '\0';
  writeSceneDescription(described);
  pace = AnnouncementPace{};
  writeReadoutLive("");
}
