// What the page's input handlers give each other: the keyboard and mouse (web_main.cpp), touch and
// pen (web_pointer_events.cpp) and the buttons for the keys (web_controls.cpp).
#pragma once

// Records what the Windows message of the event would carry as its wParam: the exit code is the
// last one's.
void webSetEventCode(int code);

// Touch and pen, heard through Pointer Events on the whole page (a pen hovering beside the canvas
// moves the pointer there, as a mouse does); a mouse stays with the mouse events.
void webListenToPointers(bool listen);

// Whether the mouse events the browser delivers now come from a mouse. After a touch or a pen the
// browser sends mouse events of its own for pages that know no other; the pointer events have
// handled that input already.
bool webMouseEventsFromMouse();

// The page's buttons for the program's keys: usable while the program runs, and showing the type
// of the next curve and the help screen as the program has them.
void webEnableControls(bool enabled);
