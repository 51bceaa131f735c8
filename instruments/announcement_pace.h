// The pace of a live region's announcements: a screen reader speaks every change of a polite
// region, and the readout changes at every frame while t plays, so its changes are passed on at
// most every announcementIntervalMs, always ending on the latest text.
#pragma once

#include <cstdint>

constexpr uint32_t announcementIntervalMs = 500;

// Room for the longest text paced (the readout's line).
constexpr int announcementSize = 320;

struct AnnouncementPace {
  char said[announcementSize];  // what the region holds now
  uint32_t saidAt;              // the clock when a text was last given to it (silence not counted)
  bool spoken;                  // whether it has been given any text yet
};

// Whether the region is to take `latest` now; if so `latest` becomes what it holds. Never the text
// it holds already; silence (an empty text) at once, since it is never spoken; a text at once when
// none was given within the interval, else not yet: the caller asks again with its newest text at
// every frame, and that is given as soon as the interval has passed. `nowMs` is a millisecond clock
// that may wrap.
bool paceAnnouncement(AnnouncementPace& pace, const char* latest, uint32_t nowMs);
