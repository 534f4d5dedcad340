#pragma once
// The Windows backend of the window layer: the main window "Win_0" with its
// mode label L_00, status line L_01 and progress bar p_1, the message boxes
// and the report window. Every text it receives is in the machine's ANSI
// code page (the core passes the fixed texts through oem_to_ansi first).
//
// The run works on the window's own thread, so the main window has no loop
// of its own: the status line and the bar repaint at once when they change,
// and the messages already waiting are dispatched then, at most every few
// tens of milliseconds, so the window keeps answering. Closing the main
// window while the run works is ignored; while a report is open it ends the
// report (ReportEnd::MainWindowClosed), and the core then ends the program.
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "ui/window.h"

namespace sped::ui::win32 {

class ReportWindow;

class Win32Window final : public Window {
public:
    Win32Window();
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    std::string oem_to_ansi(std::string_view oem) override;
    void show_main(std::string_view title, std::string_view mode_label,
                   std::string_view status) override;
    void set_mode_label(std::string_view text) override;
    void set_status(std::string_view text) override;
    void set_progress(int position) override;
    void message_box(MessageKind kind, std::string_view title, std::string_view text) override;
    ReportEnd show_report(const Report& report) override;
    void release_all() override;

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // Sets a label's text and fits the label to it: the text's width and the
    // given height.
    void set_label(HWND label, HFONT font, std::string_view text, int height);
    // Paints what changed now and, when the last pump is long enough ago,
    // dispatches the waiting messages.
    void refresh(HWND control);

    HWND main_ = nullptr;
    HWND mode_label_ = nullptr;
    HWND status_ = nullptr;
    HWND progress_ = nullptr;
    HFONT mode_font_ = nullptr;
    HFONT status_font_ = nullptr;
    ReportWindow* open_report_ = nullptr;
    ULONGLONG last_pump_ = 0;
    std::string status_text_;     // the status line's text after its first change
    bool status_changed_ = false;
};

}  // namespace sped::ui::win32
#endif
