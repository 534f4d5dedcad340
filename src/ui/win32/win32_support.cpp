/*
 * Win32 helpers shared by the main and report windows: code page conversion, fonts sized in
 * points, text measurement, centring, message pumping and class registration. oem_to_ansi converts
 * in two passes through UTF-16: each pass first measures the output, then writes it. If either
 * measurement fails, the input comes back unchanged.
 */
#ifdef _WIN32
#include "ui/win32/win32_support.h"

#include <vector>

namespace sped::ui::win32 {

std::string oem_to_ansi(std::string_view oem) {
    // Empty input returns empty without calling the conversion functions.
    if (oem.empty()) return {};
    const int len = static_cast<int>(oem.size());
    const int wide_len = MultiByteToWideChar(CP_OEMCP, 0, oem.data(), len, nullptr, 0);
    if (wide_len <= 0) return std::string(oem);
    std::vector<wchar_t> wide(static_cast<size_t>(wide_len));
    MultiByteToWideChar(CP_OEMCP, 0, oem.data(), len, wide.data(), wide_len);
    const int ansi_len =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_len, nullptr, 0, nullptr, nullptr);
    if (ansi_len <= 0) return std::string(oem);
    std::string ansi(static_cast<size_t>(ansi_len), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_len, ansi.data(), ansi_len, nullptr, nullptr);
    return ansi;
}

HFONT create_point_font(const char* face, int points) {
    HDC screen = GetDC(nullptr);
    // A negative height asks for that character height in pixels: points * dpi / 72. For example,
    // 8 points at 96 dpi gives MulDiv(8, 96, 72) = 11, so the height is -11.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

// Measures on the screen's device context and puts its previous font back before releasing it.
int text_width(HFONT font, std::string_view text) {
    if (text.empty()) return 0;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(screen, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size.cx;
}

// The work area starts as the full screen, in case SystemParametersInfo fails. Example: a 1920 by
// 1080 screen with a work area 1040 high and a 400 by 300 window gives the point (760, 370).
POINT centred_position(int width, int height) {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (work.bottom - work.top - height) / 2};
}

void pump_waiting_messages() {
    MSG msg;
    // PM_REMOVE takes each message off the queue, so the loop ends once the queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Nothing of this program posts WM_QUIT; keep it for a loop
            // that may want it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The background is the button-face colour, the same colour that WM_CTLCOLORSTATIC in the main
// window paints behind its labels.
void register_class(HINSTANCE instance, const char* class_name, WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = class_name;
    RegisterClassExA(&wc);
}

}  // namespace sped::ui::win32
#endif
