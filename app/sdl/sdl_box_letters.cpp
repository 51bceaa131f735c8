// Y and N on a Yes/No box of SDL, as the underlined letters answer it on Windows. SDL's X11 box takes
// only Return, Escape and clicks, so a thread with a connection of its own watches for the box by
// its caption, hears its key presses too (X gives a window's key presses to every client that asks),
// and on a letter notes the answer and closes the box as its close box would.
#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/sdl/sdl_shell.h"
#include "system/platform.h"

struct BoxLetters {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t netWmName = 0, utf8String = 0, wmProtocols = 0, wmDeleteWindow = 0;
  std::vector<xcb_keysym_t> keysyms;  // the keyboard map: keysymsPerKeycode for each keycode from minKeycode
  xcb_keycode_t minKeycode = 0;
  uint8_t keysymsPerKeycode = 0;
  std::string caption;
  std::atomic<bool> stop{false};
  std::atomic<int> answer{0};
  std::thread watcher;
};

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply != nullptr ? reply->atom : 0;
  free(reply);
  return found;
}

void readKeyboardMap(BoxLetters& letters) {
  const xcb_setup_t* setup = xcb_get_setup(letters.connection);
  letters.minKeycode = setup->min_keycode;
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      letters.connection, xcb_get_keyboard_mapping(letters.connection, setup->min_keycode, count), nullptr);
  if (reply == nullptr) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  letters.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
  letters.keysymsPerKeycode = reply->keysyms_per_keycode;
  free(reply);
}

// The answer a key gives: its plain or shifted symbol is the letter.
int answerOfKey(const BoxLetters& letters, xcb_keycode_t keycode) {
  if (keycode < letters.minKeycode || letters.keysymsPerKeycode == 0) return 0;
  const size_t first = static_cast<size_t>(keycode - letters.minKeycode) * letters.keysymsPerKeycode;
  for (size_t column = 0; column < 2 && column < letters.keysymsPerKeycode; ++column) {
    if (first + column >= letters.keysyms.size()) break;
    const xcb_keysym_t sym = letters.keysyms[first + column];
    if (sym == 'y' || sym == 'Y') return mb::IdYes;
    if (sym == 'n' || sym == 'N') return mb::IdNo;
  }
  return 0;
}

bool hasCaption(const BoxLetters& letters, xcb_window_t window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      letters.connection,
      xcb_get_property(letters.connection, 0, window, letters.netWmName, letters.utf8String, 0, 1024), nullptr);
  if (reply == nullptr) return false;
  const std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<size_t>(xcb_get_property_value_length(reply)));
  free(reply);
  return title == letters.caption;
}

void closeBox(const BoxLetters& letters, xcb_window_t box) {
  xcb_client_message_event_t message = {};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = box;
  message.type = letters.wmProtocols;
  message.data.data32[0] = letters.wmDeleteWindow;
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(letters.connection, 0, box, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(letters.connection);
}

void watch(BoxLetters* letters) {
  pollfd wake = {xcb_get_file_descriptor(letters->connection), POLLIN, 0};
  while (!letters->stop.load()) {
    poll(&wake, 1, 10);  // short, so the end of the box ends the watch at once
    while (xcb_generic_event_t* event = xcb_poll_for_event(letters->connection)) {
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_CREATE_NOTIFY) {
        // Every window made while the box is up; its key presses tell by the caption whether it is
        // the box. A window already gone makes an error, which is dropped here as any event is.
        const xcb_window_t made = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
        const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(letters->connection, made, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(letters->connection);
      } else if (type == XCB_KEY_PRESS && letters->answer.load() == 0) {
        const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        const int answer = answerOfKey(*letters, press->detail);
        if (answer != 0 && hasCaption(*letters, press->event)) {
          letters->answer.store(answer);
          closeBox(*letters, press->event);
        }
      }
      free(event);
    }
    if (xcb_connection_has_error(letters->connection)) break;
  }
}

}  // namespace

BoxLetters* startBoxLetters(const char* utf8Caption) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;  // no X display: SDL shows no X box either
  }
  auto* letters = new BoxLetters;
  letters->connection = connection;
  letters->caption = utf8Caption;
  letters->root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  letters->netWmName = atom(connection, "_NET_WM_NAME");
  letters->utf8String = atom(connection, "UTF8_STRING");
  letters->wmProtocols = atom(connection, "WM_PROTOCOLS");
  letters->wmDeleteWindow = atom(connection, "WM_DELETE_WINDOW");
  readKeyboardMap(*letters);
  // Hear of every new top-level window. The reply that ends this round trip comes after the server
  // has taken the request, so the box, made after this returns, cannot be missed.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, letters->root, XCB_CW_EVENT_MASK, &mask);
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  letters->watcher = std::thread(watch, letters);
  return letters;
}

int endBoxLetters(BoxLetters* letters) {
  if (letters == nullptr) return 0;
  letters->stop.store(true);
  letters->watcher.join();
  const int answer = letters->answer.load();
  xcb_disconnect(letters->connection);
  delete letters;
  return answer;
}

// A server whose last client leaves resets itself (Xvfb, a bare X server without a desktop), and
// connections made meanwhile are refused. SDL shows each box from a process of its own and makes
// its connection for the window only after the box has gone, so between the start-up question and
// the window the program would be no client at all: a start could then find no display and fail
// to register its window class. One connection held from the first box to the exit keeps the
// server as it is.
void holdDisplay() {
  static xcb_connection_t* held = nullptr;
  if (held != nullptr) return;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);  // no X display: nothing to hold, and a later box tries again
    return;
  }
  held = connection;
}
