// Announcements held back to a few a second.
#include "instruments/announcement_pace.h"

#include <cstring>

bool paceAnnouncement(AnnouncementPace& pace, const char* latest, uint32_t nowMs) {
  if (std::strncmp(pace.said, latest, sizeof pace.said) == 0) return false;
  const bool silence = latest[0] == '\0';
  // Unsigned subtraction measures across the clock's wrap.
  if (!silence && pace.spoken && nowMs - pace.saidAt < announcementIntervalMs) return false;
  std::strncpy(pace.said, latest, sizeof pace.said - 1);
  pace.said[sizeof pace.said - 1] = '\0';
  if (!silence) {
    pace.saidAt = nowMs;
    pace.spoken = true;
  }
  return true;
}
