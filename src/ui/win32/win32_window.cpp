/*
 * Shows the main window with a mode label, a status line and a progress bar, and shows reports and
 * message boxes over it. show_main builds the window once; until it has, the setters find null
 * handles and do nothing. Each setter repaints at once and, through refresh, dispatches waiting
 * messages at most every 40 ms, so the window keeps responding while the caller works between
 * updates. show_report records the open ReportWindow in open_report_, so that WM_CLOSE and
 * release_all can end it. release_all destroys the window and frees the fonts; the destructor
 * calls it.
 */
#ifdef _WIN32
#include "ui/win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "ui/win32/report_window.h"
#include "ui/win32/win32_support.h"

namespace sped::ui {

// On Windows, the platform window is this Win32 main window.
std::unique_ptr<Window> make_platform_window() { return std::make_unique<win32::Win32Window>(); }

}  // namespace sped::ui

namespace sped::ui::win32 {
namespace {

constexpr const char* kClassName = "SpedWin0";

// Win_0: outer size before centring.
constexpr int kMainWidth = 400;
constexpr int kMainHeight = 300;

// A label of the main window: position, font and the height it has at
// creation and after a change of its text (font size + 16).
struct LabelDef {
    int x, y;
    const char* face;
    int points;
    int created_height;
    int changed_height;
};
// The mode label is 15 points and always 31 pixels high. The status line is 10 points and is 22
// pixels high at creation, 26 after a change.
constexpr LabelDef kModeLabel{100, 40, "Verdana", 15, 15 + 16, 15 + 16};  // L_00
constexpr LabelDef kStatusLine{10, 100, "Verdana", 10, 10 + 12, 10 + 16};  // L_01
constexpr COLORREF kLabelColour = RGB(0, 0, 255);

// p_1: position, size and range.
struct BarDef {
    int x, y, width, height, low, high;
};
// The bar runs from 1 to 100; a position below 1 shows an empty bar.
constexpr BarDef kBar{5, 135, 380, 30, 1, 100};

constexpr int kModeLabelId = 1;
constexpr int kStatusLineId = 2;
constexpr int kBarId = 3;

// Waiting messages are dispatched at most this often while the run works.
constexpr ULONGLONG kPumpIntervalMs = 40;

HMENU control_id(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The label is exactly as wide as its text in the given font. It is built from an owned copy
// because string_view carries no terminating NUL.
HWND create_label(HWND parent, int id, const LabelDef& def, HFONT font, std::string_view text) {
    const std::string owned(text);
    HWND label = CreateWindowExA(0, "STATIC", owned.c_str(),
                                 WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, def.x,
                                 def.y, text_width(font, text), def.created_height, parent,
                                 control_id(id), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

}  // namespace

Win32Window::Win32Window() {
    // Registers the common control classes, including the list view, progress bar and tooltip,
    // before any of them is created.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                      ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

Win32Window::~Win32Window() { release_all(); }

std::string Win32Window::oem_to_ansi(std::string_view oem) { return win32::oem_to_ansi(oem); }

void Win32Window::show_main(std::string_view title, std::string_view mode_label,
                            std::string_view status) {
    // A second call does nothing; the first window keeps its title and texts.
    if (main_ != nullptr) return;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    register_class(instance, kClassName, &Win32Window::window_proc);

    const std::string owned_title(title);
    const POINT at = centred_position(kMainWidth, kMainHeight);
    main_ = CreateWindowExA(0, kClassName, owned_title.c_str(), WS_OVERLAPPEDWINDOW, at.x, at.y,
                            kMainWidth, kMainHeight, nullptr, nullptr, instance, this);
    // If creation fails, no controls exist, and every later setter returns early on its null
    // handle.
    if (main_ == nullptr) return;

    mode_font_ = create_point_font(kModeLabel.face, kModeLabel.points);
    status_font_ = create_point_font(kStatusLine.face, kStatusLine.points);
    mode_label_ = create_label(main_, kModeLabelId, kModeLabel, mode_font_, mode_label);
    status_ = create_label(main_, kStatusLineId, kStatusLine, status_font_, status);

    progress_ = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, kBar.x, kBar.y,
                                kBar.width, kBar.height, main_, control_id(kBarId), instance,
                                nullptr);
    SendMessageA(progress_, PBM_SETRANGE32, kBar.low, kBar.high);
    SendMessageA(progress_, PBM_SETPOS, 0, 0);  // below the range: an empty bar

    ShowWindow(main_, SW_SHOWNORMAL);
    UpdateWindow(main_);
    SetForegroundWindow(main_);
    // Dispatches at once so the window paints, and starts the pumping interval from now.
    pump_waiting_messages();
    last_pump_ = GetTickCount64();
}

// The label is resized to the new text's width so a longer text isn't clipped. Invalidating the
// label erases the end of a longer old text.
void Win32Window::set_label(HWND label, HFONT font, std::string_view text, int height) {
    if (label == nullptr) return;
    const std::string owned(text);
    SetWindowTextA(label, owned.c_str());
    SetWindowPos(label, nullptr, 0, 0, text_width(font, text), height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(label, nullptr, TRUE);
}

// RDW_UPDATENOW paints every pending region of the window and its children at once. Pumping is
// rate-limited: after a pump at 0 ms, calls at 10, 20 and 45 ms pump only at 45 ms.
void Win32Window::refresh(HWND control) {
    if (main_ == nullptr || control == nullptr) return;
    RedrawWindow(main_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const ULONGLONG now = GetTickCount64();
    if (now - last_pump_ >= kPumpIntervalMs) {
        pump_waiting_messages();
        last_pump_ = now;
    }
}

void Win32Window::set_mode_label(std::string_view text) {
    set_label(mode_label_, mode_font_, text, kModeLabel.changed_height);
    refresh(mode_label_);
}

void Win32Window::set_status(std::string_view text) {
    // A writer may repeat its text; the line already shows it.
    if (status_changed_ && text == status_text_) return;
    status_text_.assign(text);
    status_changed_ = true;
    set_label(status_, status_font_, text, kStatusLine.changed_height);
    refresh(status_);
}

void Win32Window::set_progress(int position) {
    if (progress_ == nullptr) return;
    // The bar draws a position outside its range at the nearest end.
    SendMessageA(progress_, PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, kBar.low, kBar.high)),
                 0);
    refresh(progress_);
}

void Win32Window::message_box(MessageKind kind, std::string_view title, std::string_view text) {
    const std::string owned_title(title);
    const std::string owned_text(text);
    // Information boxes are system-modal and topmost. A program error gets only the stop icon.
    // Both are owned by main_, which is null if show_main hasn't run.
    UINT flags = MB_OK | MB_SETFOREGROUND;
    switch (kind) {
    case MessageKind::Information:
        flags |= MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_TOPMOST;
        break;
    case MessageKind::ProgramError:
        flags |= MB_ICONSTOP;
        break;
    }
    MessageBoxA(main_, owned_text.c_str(), owned_title.c_str(), flags);
}

ReportEnd Win32Window::show_report(const Report& report) {
    // The report window lives on this stack frame; open_report_ points to it only while run is
    // working.
    ReportWindow window(report);
    open_report_ = &window;
    const ReportEnd end = window.run();
    open_report_ = nullptr;
    return end;
}

void Win32Window::release_all() {
    // The report is ended first, so it returns MainWindowClosed. Then the main window is
    // destroyed, and the fonts are deleted only after the windows that use them are gone.
    if (open_report_ != nullptr) open_report_->end_for_main_window();
    if (main_ != nullptr) DestroyWindow(main_);
    main_ = mode_label_ = status_ = progress_ = nullptr;
    if (mode_font_ != nullptr) DeleteObject(mode_font_);
    if (status_font_ != nullptr) DeleteObject(status_font_);
    mode_font_ = status_font_ = nullptr;
}

LRESULT CALLBACK Win32Window::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = window_owner<Win32Window>(hwnd, msg, lp);
    if (self == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    return self->handle(hwnd, msg, wp, lp);
}

LRESULT Win32Window::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // The returned brush paints the label background, and SetBkColor matches the background behind
    // the glyphs.
    case WM_CTLCOLORSTATIC: {
        // The labels: blue text on the window's own background.
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, kLabelColour);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    // Returning 0 without calling DefWindowProc keeps the close box from destroying the window.
    case WM_CLOSE:
        // While a report is open, closing the main window ends the report and
        // with it the program; while the run works it is ignored, since the
        // run cannot stop halfway.
        if (open_report_ != nullptr) open_report_->end_for_main_window();
        return 0;
    // Detaches the object, so messages after this one go straight to DefWindowProc.
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace sped::ui::win32
#endif
