// The message boxes of the Linux program: GTK 3 message dialogs with the Windows box's buttons, keys
// and icon, their Windows-1250 texts converted to UTF-8, and the terminal where GTK cannot start.
// GTK is started by the first box, on the thread that shows every box, and never used elsewhere:
// SDL and GTK then each keep a display connection of their own.
#include <SDL.h>
#include <gtk/gtk.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "app/sdl/sdl_shell.h"
#include "system/platform.h"

// After the program's headers: Xlib's macros (None among them) would rename their words.
#include <SDL_syswm.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

// The Windows-1250 bytes as UTF-8, whatever the locale; an unconvertible byte (there are none in
// the program's texts) is replaced by '?', so a box is never lost.
std::string utf8FromWindows1250(const char* text) {
  std::string out;
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1250");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string input(text);
  char* in = &input[0];
  size_t inLeft = input.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) && outPtr == buffer) {
      out += '?';
      ++in;
      --inLeft;
    }
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
  }
  iconv_close(converter);
  return out;
}

// GTK once started stays up to the exit; where it cannot start (no display) each box tries again,
// as each box once tried its own display.
bool gtkStarted() {
  static bool tried = false, started = false;
  if (started) return true;
  if (!tried) {
    // The program keeps the C locale it starts in (the numbers it writes into files depend on it);
    // GTK draws UTF-8 under any locale. Both are settled before GTK's first start only.
    gtk_disable_setlocale();
    g_set_prgname("splinora");  // the dialogs' window class, as the program's window has
    tried = true;
  }
  started = gtk_init_check(nullptr, nullptr) == TRUE;
  return started;
}

// The GTK kind and the themed icon nearest to the Windows icon; none for a box without one.
GtkMessageType messageType(unsigned flags) {
  switch (mb::icon(flags)) {
    case mb::IconStop: return GTK_MESSAGE_ERROR;
    case mb::IconExclamation: return GTK_MESSAGE_WARNING;
    case mb::IconQuestion: return GTK_MESSAGE_QUESTION;
    case mb::IconInformation: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

const char* iconName(GtkMessageType type) {
  switch (type) {
    case GTK_MESSAGE_ERROR: return "dialog-error";
    case GTK_MESSAGE_WARNING: return "dialog-warning";
    case GTK_MESSAGE_QUESTION: return "dialog-question";
    case GTK_MESSAGE_INFO: return "dialog-information";
    default: return nullptr;
  }
}

// As on Windows, Y and N answer a Yes/No box at once, with or without Alt (their underlined letters),
// but not with Ctrl, which makes no letter there; Escape does nothing, a Yes/No box has no Cancel.
gboolean onYesNoKey(GtkWidget* dialog, GdkEventKey* event, gpointer) {
  if ((event->state & GDK_CONTROL_MASK) != 0) return FALSE;
  switch (gdk_keyval_to_lower(event->keyval)) {
    case GDK_KEY_y:
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
      return TRUE;
    case GDK_KEY_n:
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO);
      return TRUE;
    case GDK_KEY_Escape:
      return TRUE;
    default:
      return FALSE;
  }
}

// The close box of a Yes/No box does nothing either; GTK's own Escape comes here too.
gboolean keepOpen(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// A box owned by the program's window stays with it on a desktop (a window manager keeps it above
// and centres it there); the owner's input is held back by the shell meanwhile.
void setOwner(GtkWidget* dialog, MessageBoxOwner owner) {
#ifdef GDK_WINDOWING_X11
  if (owner != MessageBoxOwner::FocusWindow || sdlWindow == nullptr) return;
  GdkDisplay* display = gtk_widget_get_display(dialog);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!GDK_IS_X11_DISPLAY(display) || SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  gtk_widget_realize(dialog);
  GdkWindow* ownerWindow = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
  if (ownerWindow == nullptr) return;
  gdk_window_set_transient_for(gtk_widget_get_window(dialog), ownerWindow);
  g_object_unref(ownerWindow);
#else
  (void)dialog;
  (void)owner;
#endif
}

GtkWidget* makeDialog(MessageBoxOwner owner, const std::string& text, const std::string& caption, unsigned flags) {
  const GtkMessageType type = messageType(flags);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  if (const char* icon = iconName(type)) {
    // Message dialogs of GTK 3 show no icon of their own; this is the documented way to give one.
    GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_widget_show(image);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // The buttons in the desktop's order (the affirmative one last); the first of Windows' buttons is
  // the default, and has the focus, so Return takes it.
  GtkWidget* first = nullptr;
  if (mb::asksYesNo(flags)) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_No", GTK_RESPONSE_NO);
    first = gtk_dialog_add_button(GTK_DIALOG(dialog), "_Yes", GTK_RESPONSE_YES);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(onYesNoKey), nullptr);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(keepOpen), nullptr);
  } else {
    first = gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  }
  gtk_widget_grab_focus(first);
  setOwner(dialog, owner);
  return dialog;
}

// Shows the dialog until it is answered and takes it off the screen: the events that unmap and
// destroy it are handled before the program goes on, since no GTK loop runs between boxes.
int runDialog(GtkWidget* dialog, bool yesNo) {
  int result = 0;
  while (result == 0) {
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_YES) result = mb::IdYes;
    else if (response == GTK_RESPONSE_NO) result = mb::IdNo;
    else if (!yesNo) result = mb::IdOk;  // OK, Escape or the close box: an OK box has nothing else
    // A Yes/No box that ended without an answer (none of its own ways allow that) is asked again.
  }
  gtk_widget_destroy(dialog);
  // Bounded, so that a source GTK keeps busy can never hold the program here.
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  gdk_display_sync(gdk_display_get_default());
  return result;
}

}  // namespace

int platformMessageBox(MessageBoxOwner owner, const char* text, const char* caption, unsigned flags) {
  const std::string utf8Text = utf8FromWindows1250(text);
  const std::string utf8Caption = utf8FromWindows1250(caption);
  const bool yesNo = mb::asksYesNo(flags);
  holdDisplay();
  if (!gtkStarted()) {
    // No display to show it on: the user still learns why, on the terminal.
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return yesNo ? mb::IdNo : mb::IdOk;
  }
  // While the box is up the window is the box's owner and takes no input, as on Windows.
  const Uint32 inputMark = shellMarkInputBeforeBox();
  const int result = runDialog(makeDialog(owner, utf8Text, utf8Caption, flags), yesNo);
  shellDropInputOfBox(inputMark);
  return result;
}
