#pragma once
// The window layer: what the run shows a person. One thread; a report window
// runs its own loop until it is closed. Backends: win32 (the program on
// Windows), console (Linux) and recording (tests).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sped::ui {

enum class MessageKind {
    Information,   // information icon, OK button, system modal, topmost
    ProgramError,  // stop icon, OK button
};

// How a report window ended.
enum class ReportEnd {
    Closed,            // the button, Esc or its close box
    MainWindowClosed,  // the main window was closed while the report was open
};

struct ReportColumn {
    std::string header;
    int width = 0;  // pixels
};

// A read-only list shown in the report window "Win_mostra": one row per
// entry, one text per column, first row on top.
struct Report {
    std::string title;    // already passed through oem_to_ansi
    std::string tooltip;  // of the list
    std::vector<ReportColumn> columns;
    std::vector<std::vector<std::string>> rows;
};

class Window {
public:
    virtual ~Window() = default;

    // The machine's OEM-to-ANSI conversion of a window text.
    virtual std::string oem_to_ansi(std::string_view oem) = 0;

    // Builds the main window "Win_0" (title, mode label L_00, status line
    // L_01, progress bar p_1 at position 0), centres it, shows it and lets it
    // paint once. Texts are already converted.
    virtual void show_main(std::string_view title, std::string_view mode_label,
                           std::string_view status) = 0;
    virtual void set_mode_label(std::string_view text) = 0;
    virtual void set_status(std::string_view text) = 0;  // ESTEXTO
    virtual void set_progress(int position) = 0;         // ESBARRA; drawn within 1..100

    // Shows a message box and waits until it is closed.
    virtual void message_box(MessageKind kind, std::string_view title, std::string_view text) = 0;

    // Shows the report window and runs its loop until it is closed.
    virtual ReportEnd show_report(const Report& report) = 0;

    // Destroys every window (the release of all windows, before the process ends).
    virtual void release_all() = 0;
};

// The platform's backend: win32 on Windows, the console elsewhere.
std::unique_ptr<Window> make_platform_window();

}  // namespace sped::ui
