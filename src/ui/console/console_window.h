#pragma once
// The window layer of a Linux console.
//
// - The main window is one status line on stderr, redrawn in place: the
//   progress bar, its percentage, the mode label and the status text, cut at
//   the terminal's right border. It is drawn only when stderr is a terminal.
// - Message boxes and reports are printed as text: to stderr when stderr is
//   a terminal (beside the status line), else to stdout.
// - A report waits for Esc or Enter (Ctrl+C counts as closing the main
//   window) only when stdin is a terminal; otherwise it closes at once, so a
//   host or CI never waits.
// - Window texts are converted as on a machine with OEM code page 850 and
//   ANSI code page 1252; everything printed is converted from 1252 to UTF-8.
#include <cstdio>
#include <string>
#include <string_view>

#include "ui/window.h"

namespace sped::ui {

struct ConsoleStreams {
    std::FILE* status = nullptr;      // where the status line is drawn
    bool status_is_terminal = false;  // nothing is drawn otherwise
    std::FILE* text = nullptr;        // message boxes and reports
    int input_fd = -1;                // the keys that close a report
    bool input_is_terminal = false;   // a report waits only then
    int columns = 80;                 // width of the status line's terminal
};

// The streams of this process, as described above.
ConsoleStreams process_streams();

// The status line as drawn, in code page 1252, at most columns - 1 bytes.
std::string status_line(std::string_view mode_label, std::string_view status, int position,
                        int columns);

class ConsoleWindow : public Window {
public:
    explicit ConsoleWindow(ConsoleStreams streams);
    ~ConsoleWindow() override;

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
    void draw();
    void clear_line();
    void print(std::string_view ansi_text);  // to the text stream, as UTF-8
    ReportEnd wait_for_close();

    ConsoleStreams io_;
    bool shown_ = false;
    std::string mode_;
    std::string status_;
    int position_ = 0;
};

}  // namespace sped::ui
