/*
 * Shows the main window as one status line redrawn in place on stderr, and prints message boxes
 * and reports as plain text, converting every code page 1252 text to UTF-8 on output.
 * process_streams decides where the line and the text go. ConsoleWindow keeps the mode label,
 * status and position and redraws the whole line after each change. print clears the line before
 * writing to a shared stream and redraws it afterwards, so text never lands inside the bar.
 * Nothing is drawn until show_main sets shown_, and a report waits for keys in raw mode only when
 * stdin is a terminal.
 */
#include "ui/console/console_window.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "ui/console/code_pages.h"

namespace sped::ui {

namespace {

constexpr int kBarWidth = 20;
constexpr int kPixelsPerColumn = 8;  // report columns: pixels to characters

// Asks the terminal for its size. A failed ioctl, or a reported width of zero, gives 80 columns.
int terminal_columns(int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// Puts the terminal into raw mode for the lifetime of the object.
class RawMode {
public:
    // Turning off ICANON makes read return byte by byte, and turning off ECHO keeps the keys off
    // the screen. Turning off ISIG makes Ctrl+C arrive as byte 3 instead of a signal, which is
    // what lets wait_for_close see it. With VMIN 1 and VTIME 0, read blocks until one byte
    // arrives. If tcgetattr fails, nothing is changed and active_ stays false.
    explicit RawMode(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
    // Restores the saved settings only if the constructor changed them, so a failed setup restores
    // nothing.
    ~RawMode() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

// True only if a byte is readable within the timeout; a timeout or a poll error both give false.
bool more_input_within(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
}

}  // namespace

// The status line always goes to stderr. When stderr is a terminal, text goes there too and print
// keeps the two apart; otherwise text goes to stdout, where a pipe or file gets it without any
// line drawing.
ConsoleStreams process_streams() {
    ConsoleStreams s;
    s.status = stderr;
    s.status_is_terminal = isatty(STDERR_FILENO) == 1;
    s.text = s.status_is_terminal ? stderr : stdout;
    s.input_fd = STDIN_FILENO;
    s.input_is_terminal = isatty(STDIN_FILENO) == 1;
    s.columns = s.status_is_terminal ? terminal_columns(STDERR_FILENO) : 80;
    return s;
}

// Example with position 55: filled = 55 * 20 / 100 = 11, giving 11 '#' and 9 spaces, and "55"
// padded to " 55". The result is "[###########         ]  55%  mode  status". The cut counts
// bytes, and code page 1252 uses one byte per character. With columns at 1 or less, the limit is
// still 1.
std::string status_line(std::string_view mode_label, std::string_view status, int position,
                        int columns) {
    const int shown = std::clamp(position, 0, 100);  // the bar's range is 1 to 100
    const int filled = shown * kBarWidth / 100;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), ' ');
    line += "] ";
    std::string percent = std::to_string(shown);
    // shown is at most 100, so percent has at most three digits and this count never underflows.
    line.append(3 - percent.size(), ' ');
    line += percent;
    line += "%  ";
    line += mode_label;
    line += "  ";
    line += status;
    const std::size_t limit = static_cast<std::size_t>(std::max(columns - 1, 1));
    if (line.size() > limit) line.resize(limit);
    return line;
}

ConsoleWindow::ConsoleWindow(ConsoleStreams streams) : io_(streams) {}

ConsoleWindow::~ConsoleWindow() = default;

std::string ConsoleWindow::oem_to_ansi(std::string_view oem) { return oem850_to_ansi1252(oem); }

void ConsoleWindow::draw() {
    if (!shown_ || !io_.status_is_terminal || !io_.status) return;
    // "\r" moves back to column 0 and ESC[2K erases the whole line, so a shorter new line leaves
    // nothing of the old one behind.
    std::string out = "\r\x1b[2K" + ansi1252_to_utf8(status_line(mode_, status_, position_, io_.columns));
    std::fwrite(out.data(), 1, out.size(), io_.status);
    std::fflush(io_.status);
}

void ConsoleWindow::clear_line() {
    if (!shown_ || !io_.status_is_terminal || !io_.status) return;
    std::fputs("\r\x1b[2K", io_.status);
    std::fflush(io_.status);
}

void ConsoleWindow::print(std::string_view ansi_text) {
    if (!io_.text) return;
    // This is true only when the text and the status share one stream, that is, when stderr is a
    // terminal.
    const bool beside_status = io_.text == io_.status;
    if (beside_status) clear_line();
    std::string out = ansi1252_to_utf8(ansi_text);
    std::fwrite(out.data(), 1, out.size(), io_.text);
    std::fflush(io_.text);
    if (beside_status) draw();
}

void ConsoleWindow::show_main(std::string_view title, std::string_view mode_label,
                              std::string_view status) {
    mode_ = std::string(mode_label);
    status_ = std::string(status);
    position_ = 0;
    shown_ = true;
    if (io_.status_is_terminal && io_.status) {
        std::string out = ansi1252_to_utf8(title) + "\n";
        std::fwrite(out.data(), 1, out.size(), io_.status);
    }
    draw();
}

void ConsoleWindow::set_mode_label(std::string_view text) {
    mode_ = std::string(text);
    draw();
}

void ConsoleWindow::set_status(std::string_view text) {
    status_ = std::string(text);
    draw();
}

void ConsoleWindow::set_progress(int position) {
    position_ = std::clamp(position, 0, 100);
    draw();
}

void ConsoleWindow::message_box(MessageKind kind, std::string_view title, std::string_view text) {
    // A program error frames its title as "*** title ***"; the text follows on its own line.
    std::string out = kind == MessageKind::ProgramError ? "*** " : "";
    out += title;
    out += kind == MessageKind::ProgramError ? " ***\n" : "\n";
    out += text;
    out += "\n";
    print(out);
}

ReportEnd ConsoleWindow::show_report(const Report& report) {
    std::string out = report.title;
    out += "\n";
    // Columns but the last are padded or cut to their width in characters.
    auto add_row = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < report.columns.size(); ++c) {
            std::string_view cell = c < cells.size() ? std::string_view(cells[c]) : "";
            if (c + 1 < report.columns.size()) {
                const std::size_t w =
                    static_cast<std::size_t>(std::max(report.columns[c].width / kPixelsPerColumn, 1));
                std::string padded(cell.substr(0, w));
                padded.resize(w, ' ');
                out += padded;
            } else {
                out += cell;
            }
        }
        out += "\n";
    };
    std::vector<std::string> headers;
    for (const ReportColumn& col : report.columns) headers.push_back(col.header);
    add_row(headers);
    for (const auto& row : report.rows) add_row(row);
    // The prompt is printed only when the report will actually wait for a key.
    if (io_.input_is_terminal) out += "[Esc or Enter closes]\n";
    print(out);
    return io_.input_is_terminal ? wait_for_close() : ReportEnd::Closed;
}

// Reads single bytes with the terminal in raw mode; RawMode puts the settings back on every return
// path.
ReportEnd ConsoleWindow::wait_for_close() {
    RawMode raw(io_.input_fd);
    for (;;) {
        unsigned char c = 0;
        if (read(io_.input_fd, &c, 1) != 1) return ReportEnd::Closed;  // end of input
        if (c == '\r' || c == '\n') return ReportEnd::Closed;
        if (c == 3) return ReportEnd::MainWindowClosed;  // Ctrl+C closes the whole program
        // Arrow and function keys send Esc followed at once by more bytes. Every byte that arrives
        // within 10 ms gaps is discarded, and the wait goes on.
        if (c == 27) {
            // Esc alone closes; the Esc that starts a key's sequence does not.
            if (!more_input_within(io_.input_fd, 50)) return ReportEnd::Closed;
            unsigned char rest[16];
            while (more_input_within(io_.input_fd, 10) && read(io_.input_fd, rest, sizeof rest) > 0) {
            }
        }
    }
}

// The newline leaves the status line behind, so later output starts on a fresh line. Clearing
// shown_ stops any further drawing.
void ConsoleWindow::release_all() {
    if (shown_ && io_.status_is_terminal && io_.status) {
        std::fputs("\n", io_.status);
        std::fflush(io_.status);
    }
    shown_ = false;
}

// Builds the console window on this process's own streams.
std::unique_ptr<Window> make_platform_window() {
    return std::make_unique<ConsoleWindow>(process_streams());
}

}  // namespace sped::ui
