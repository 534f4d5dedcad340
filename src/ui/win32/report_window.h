#pragma once
// The report window "Win_mostra": a read-only list (the error report or the
// closing summary) with the "&Fechar" button and the Esc key, on a window of
// its own with its own message loop. It closes by the button (or its access
// key Alt+F), by Esc while it is the active window, and by its close box;
// closing the main window meanwhile ends it as well.
#ifdef _WIN32
#include <windows.h>

#include "ui/window.h"

namespace sped::ui::win32 {

class ReportWindow {
public:
    explicit ReportWindow(const Report& report);
    ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    // Builds the window, centres it, shows it with the first row on top and
    // the focus on the list, and runs its loop until the window is gone.
    ReportEnd run();

    // Ends the report because the main window is being closed.
    void end_for_main_window();

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void create_controls();
    void fill_display_info(NMHDR* header);
    bool is_hot_key(const MSG& msg) const;

    const Report& report_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    HWND button_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT list_font_ = nullptr;
    bool open_ = false;
    ReportEnd end_ = ReportEnd::Closed;
};

}  // namespace sped::ui::win32
#endif
