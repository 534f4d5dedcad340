/*
 * Shows a Report in a top-level window of its own, with a virtual list view, a tooltip and a close
 * button, and runs a private message loop until that window is destroyed. run creates the window
 * and passes this, which window_owner stores, so that handle receives its messages;
 * create_controls then builds the children. The loop takes Esc as a hot key before the dialog
 * navigation sees it. Destroying the window sends WM_DESTROY, which clears open_ and stops the
 * loop. WM_NCDESTROY clears every handle, so later DestroyWindow calls are skipped. report_ is a
 * reference, so the Report must outlive the object.
 */
#ifdef _WIN32
#include "ui/win32/report_window.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "ui/win32/win32_support.h"

namespace sped::ui::win32 {
namespace {

constexpr const char* kClassName = "SpedWinMostra";

// Layout of Win_mostra: outer size of the window, the list and the button
// in client coordinates.
struct Layout {
    int width, height;
    int list_x, list_y, list_width, list_height;
    int button_x, button_y, button_width, button_height;
};
// The window is 700 by 400. The list sits at (0, 0) and is 690 by 315; the button sits at (250,
// 330) and is 150 by 25.
constexpr Layout kLayout{700, 400, 0, 0, 690, 315, 250, 330, 150, 25};

constexpr const char* kListFontFace = "Courier";
constexpr int kListFontPoints = 8;
constexpr const char* kButtonCaption = "&Fechar";

// Control ids; neither is IDOK nor IDCANCEL, so the Return key that the
// dialog navigation turns into IDOK closes nothing.
constexpr int kListId = 10;
constexpr int kButtonId = 100;

// The high bit of GetKeyState is set while the key is held down.
bool key_down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

}  // namespace

ReportWindow::ReportWindow(const Report& report) : report_(report) {}

// Destroys the window first, so the list no longer uses the font when it is deleted.
ReportWindow::~ReportWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (list_font_ != nullptr) DeleteObject(list_font_);
}

ReportEnd ReportWindow::run() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    register_class(instance, kClassName, &ReportWindow::window_proc);

    const POINT at = centred_position(kLayout.width, kLayout.height);
    // this travels through lpCreateParams to WM_NCCREATE, where window_owner links the window to
    // this object.
    window_ = CreateWindowExA(0, kClassName, report_.title.c_str(), WS_OVERLAPPEDWINDOW, at.x,
                              at.y, kLayout.width, kLayout.height, nullptr, nullptr, instance,
                              this);
    // If creation fails, the report ends as Closed without anything being shown.
    if (window_ == nullptr) return ReportEnd::Closed;
    create_controls();

    open_ = true;
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetFocus(list_);

    MSG msg;
    while (open_) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Keep the quit request for whoever loops next; the report ends.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A GetMessage error ends the loop, and the report ends with whatever end_ holds.
        if (got == -1) break;
        // This runs before IsDialogMessage, which would otherwise turn Esc into IDCANCEL; handle
        // ignores IDCANCEL.
        if (is_hot_key(msg)) {
            DestroyWindow(window_);
            continue;
        }
        // window_ is null once WM_NCDESTROY has run.
        if (window_ != nullptr && IsDialogMessageA(window_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // A quit message or an error leaves the loop with the window still alive, so it is destroyed
    // here.
    if (window_ != nullptr) DestroyWindow(window_);
    return end_;
}

void ReportWindow::end_for_main_window() {
    // Set before DestroyWindow, so the loop that WM_DESTROY stops returns MainWindowClosed.
    end_ = ReportEnd::MainWindowClosed;
    if (window_ != nullptr) DestroyWindow(window_);
}

void ReportWindow::create_controls() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // LVS_OWNERDATA makes this a virtual list: it stores no text and asks for each cell through
    // LVN_GETDISPINFO, which fill_display_info answers.
    list_ = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                            kLayout.list_x, kLayout.list_y, kLayout.list_width,
                            kLayout.list_height, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance,
                            nullptr);
    list_font_ = create_point_font(kListFontFace, kListFontPoints);
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(list_font_), FALSE);
    SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);

    for (size_t i = 0; i < report_.columns.size(); ++i) {
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        // Report widths are in pixels and go to the list unchanged.
        column.cx = report_.columns[i].width;
        column.pszText = const_cast<char*>(report_.columns[i].header.c_str());
        column.iSubItem = static_cast<int>(i);
        SendMessageA(list_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }

    // The rows are drawn on demand from the report (a virtual list), so a
    // report of many entries opens at once.
    SendMessageA(list_, LVM_SETITEMCOUNT, report_.rows.size(), LVSICF_NOINVALIDATEALL);
    // Selects and focuses row 0, so the first row starts highlighted; an empty report selects
    // nothing.
    if (!report_.rows.empty()) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    }

    // The list's tooltip.
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               instance, nullptr);
    // With TTF_IDISHWND and the list's handle as uId, the tooltip covers the whole list.
    // TTF_SUBCLASS lets it watch the list's mouse messages itself. The text points into
    // report_.tooltip.
    if (tooltip_ != nullptr) {
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(list_);
        tool.lpszText = const_cast<char*>(report_.tooltip.c_str());
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }

    // The button: the toolkit's default font, no tab stop, so Tab never
    // reaches it.
    button_ = CreateWindowExA(0, "BUTTON", kButtonCaption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              kLayout.button_x, kLayout.button_y, kLayout.button_width,
                              kLayout.button_height, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance,
                              nullptr);
    SendMessageA(button_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
}

// The list may ask for text in either ANSI or UTF-16. cell returns the static empty string for an
// unknown row or a missing cell, so the pointer handed back stays valid. An ANSI request gets a
// pointer straight into report_. A UTF-16 request is converted from the ANSI code page into the
// list's own buffer, one slot short of the end, and then terminated. For example, with cchTextMax
// 260, at most 259 characters are written before L'\0'. A failed conversion leaves an empty
// string.
void ReportWindow::fill_display_info(NMHDR* header) {
    static const std::string kEmpty;
    auto cell = [&](int row, int column) -> const std::string& {
        if (row < 0 || static_cast<size_t>(row) >= report_.rows.size()) return kEmpty;
        const auto& cells = report_.rows[static_cast<size_t>(row)];
        if (column < 0 || static_cast<size_t>(column) >= cells.size()) return kEmpty;
        return cells[static_cast<size_t>(column)];
    };
    if (header->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (info->item.mask & LVIF_TEXT)
            info->item.pszText = const_cast<char*>(cell(info->item.iItem, info->item.iSubItem).c_str());
    } else {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText != nullptr &&
            info->item.cchTextMax > 0) {
            const std::string& text = cell(info->item.iItem, info->item.iSubItem);
            const int written =
                MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    info->item.pszText, info->item.cchTextMax - 1);
            info->item.pszText[std::max(written, 0)] = L'\0';
        }
    }
}

// Only Esc with no Shift, Ctrl, Alt or Windows key held counts, and only while the report is the
// active window.
bool ReportWindow::is_hot_key(const MSG& msg) const {
    return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && window_ != nullptr &&
           GetActiveWindow() == window_ && !key_down(VK_SHIFT) && !key_down(VK_CONTROL) &&
           !key_down(VK_MENU) && !key_down(VK_LWIN) && !key_down(VK_RWIN);
}

// Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY, have no owner and go to
// DefWindowProc.
LRESULT CALLBACK ReportWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = window_owner<ReportWindow>(hwnd, msg, lp);
    if (self == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    return self->handle(hwnd, msg, wp, lp);
}

LRESULT ReportWindow::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // Only a click on the close button closes the window.
        if (LOWORD(wp) == kButtonId && HIWORD(wp) == BN_CLICKED) {
            DestroyWindow(hwnd);
            return 0;
        }
        break;  // IDOK and IDCANCEL of the dialog navigation do nothing
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (header->hwndFrom == list_ &&
            (header->code == LVN_GETDISPINFOA || header->code == LVN_GETDISPINFOW)) {
            fill_display_info(header);
            return 0;
        }
        break;
    }
    // When the window gets the focus, it hands it on to the list, so arrow keys scroll the rows.
    case WM_SETFOCUS:
        if (list_ != nullptr) SetFocus(list_);
        return 0;
    case WM_DESTROY:
        open_ = false;
        return 0;
    // This is the last message the window gets. Clearing GWLP_USERDATA detaches the object, and
    // clearing the handles stops run and the destructor from destroying the window again.
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        window_ = list_ = button_ = tooltip_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace sped::ui::win32
#endif
