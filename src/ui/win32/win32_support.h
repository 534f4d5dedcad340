#pragma once
// Small Win32 services that the windows of the program share: the machine's
// OEM-to-ANSI conversion, fonts by point size, text widths, the centring of a
// top-level window and the pumping of waiting messages.
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <string_view>

namespace sped::ui::win32 {

// Reads the text in the machine's OEM code page and writes it in its ANSI
// code page; a character that the ANSI code page lacks becomes its default
// character.
std::string oem_to_ansi(std::string_view oem);

// A normal-weight font of the given face and size in points.
HFONT create_point_font(const char* face, int points);

// Width in pixels of the text drawn in the font.
int text_width(HFONT font, std::string_view text);

// Where a top-level window of the given outer size stands when centred: x
// from the screen width, y from the height of the desktop work area (the
// screen without the task bar).
POINT centred_position(int width, int height);

// Dispatches every message already waiting for this thread's windows.
void pump_waiting_messages();

// Registers a top-level window class with the arrow cursor, the default
// icon and the dialog background; registering it again fails harmlessly.
void register_class(HINSTANCE instance, const char* class_name, WNDPROC proc);

// The object a window belongs to: stored with the window when it is created
// (from the lpCreateParams of CreateWindowEx) and read back for every later
// message; nullptr before that.
template <class T>
T* window_owner(HWND hwnd, UINT msg, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

}  // namespace sped::ui::win32
#endif
