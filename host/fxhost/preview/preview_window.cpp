// host/fxhost/preview/preview_window.cpp
// The preview window: the panel's host child at the top-left, the parameter text and
// a status line below it, Apply and Cancel at the bottom, the preview on the right.
// The host polls the panel's settings on a timer and redraws the preview when they
// change, as a host without change notifications must.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <new>

#include "host/fxhost/common/console.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/common/system_message.h"
#include "host/fxhost/common/progress.h"
#include "host/fxhost/preview/preview_ids.h"
#include "host/fxhost/preview/preview_image.h"
#include "host/fxhost/preview/preview_panel.h"
#include "host/fxhost/preview/preview_window.h"

namespace {

const int kMargin = 8;
const int kGap = 6;
const int kPreviewMax = 400;  // the preview's largest side, in pixels
const UINT_PTR kPollTimer = 1;
const UINT kPollMs = 100;
// The host's own font, handed to the panel as well.
const char kFaceName[] = "MS Shell Dlg";
const WORD kPointSize = 8;

// A window class registered for the owner's lifetime.
class WindowClass {
 public:
  WindowClass(const wchar_t* name, WNDPROC proc, HBRUSH background) : name_(name) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc))
      Fail(L"cannot register the window class " + std::wstring(name) + L": " +
           SystemMessage(GetLastError()));
  }
  ~WindowClass() { UnregisterClassW(name_, GetModuleHandleW(nullptr)); }
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

 private:
  const wchar_t* name_;
};

// A top-level window destroyed with its owner unless it is gone already.
class WindowOwner {
 public:
  explicit WindowOwner(HWND window) : window_(window) {}
  ~WindowOwner() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
  }
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;

 private:
  HWND window_;
};

class FontOwner {
 public:
  explicit FontOwner(HFONT font) : font_(font) {}
  ~FontOwner() {
    if (font_) DeleteObject(font_);
  }
  FontOwner(const FontOwner&) = delete;
  FontOwner& operator=(const FontOwner&) = delete;
  HFONT Get() const { return font_; }

 private:
  HFONT font_;
};

struct PreviewState {
  const PreviewRequest* request = nullptr;
  PreviewImage* image = nullptr;
  std::unique_ptr<PanelSession> panel;
  HWND window = nullptr;
  HWND imageWindow = nullptr;
  bool shownAny = false;
  std::string shown;  // the settings the preview shows
  int exitCode = EXIT_CANCELLED;
};

PreviewState* StateOf(HWND window) {
  return reinterpret_cast<PreviewState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// FXEndParms while the window and the panel's parent still exist, then the window.
void Finish(PreviewState* state, int exitCode) {
  state->exitCode = exitCode;
  if (state->panel) state->panel->End();
  DestroyWindow(state->window);
}

// Asks the panel for its settings; when they differ from what the preview shows, the
// preview is made again and repainted, and then the text is shown, so whoever sees the
// new text sees the new picture.
void Poll(PreviewState* state) {
  std::string text;
  if (!state->panel || !state->panel->Current(&text)) return;
  if (state->shownAny && text == state->shown) return;
  state->shownAny = true;
  state->shown = text;
  std::wstring status;
  try {
    EffectResult result = state->image->Render(*state->request->effect, text);
    if (result.outcome != EffectOutcome::Done)
      status = L"No preview: " + (result.failure.empty() ? L"the effect stopped" : result.failure);
  } catch (const HostError& error) {
    status = L"No preview: " + error.message;
  } catch (const std::bad_alloc&) {
    status = L"No preview: out of memory";
  }
  SetDlgItemTextW(state->window, PREVIEW_ID_STATUS, status.c_str());
  InvalidateRect(state->imageWindow, nullptr, FALSE);
  UpdateWindow(state->imageWindow);
  SetDlgItemTextA(state->window, PREVIEW_ID_PARMS, text.c_str());
}

// Writes the result with the settings of this moment; the window closes either way.
void Apply(PreviewState* state) {
  std::string text = state->shown;
  std::string current;
  if (state->panel && state->panel->Current(&current)) text = current;
  EnableWindow(GetDlgItem(state->window, IDOK), FALSE);
  EnableWindow(GetDlgItem(state->window, IDCANCEL), FALSE);
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
  int exitCode = 0;
  try {
    state->request->apply(text);
  } catch (const HostError& error) {
    WriteErr(L"fxhost: " + error.message + L"\n");
    exitCode = error.exitCode;
  } catch (const std::bad_alloc&) {
    WriteErr(L"fxhost: out of memory\n");
    exitCode = EXIT_FAILED;
  }
  Finish(state, exitCode);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  PreviewState* state = StateOf(window);
  if (!state) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDOK) Apply(state);
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDCANCEL)
        Finish(state, EXIT_CANCELLED);
      return 0;
    case WM_TIMER:
      if (wParam != kPollTimer) break;
      if (StopRequested()) {
        WriteErr(L"fxhost: stopped by Ctrl+C; no output written\n");
        Finish(state, EXIT_STOPPED);
      } else {
        Poll(state);
      }
      return 0;
    case WM_CLOSE:
      Finish(state, EXIT_CANCELLED);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kPollTimer);
      if (state->panel) state->panel->End();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      auto* image = reinterpret_cast<const PreviewImage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (dc && image) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = image->Width();
        info.bmiHeader.biHeight = -image->Height();  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, image->Width(), image->Height(), 0, 0, 0, image->Height(),
                          image->Pixels().data(), &info, DIB_RGB_COLORS);
      }
      EndPaint(window, &paint);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id,
               HFONT font) {
  HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  if (!child)
    Fail(L"cannot make the preview window's controls: " + SystemMessage(GetLastError()));
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

HFONT MakeHostFont() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTA font = {};
  font.lfHeight = -MulDiv(kPointSize, dpi, 72);
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(font.lfFaceName, kFaceName, LF_FACESIZE);
  return CreateFontIndirectA(&font);
}

int LineHeight(HWND window, HFONT font) {
  TEXTMETRICW metrics = {};
  HDC dc = GetDC(window);
  if (!dc) return 16;
  HGDIOBJ old = SelectObject(dc, font);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

std::wstring FileNameOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Places the controls around the panel, whose size the template decides, and sizes the
// window to hold them and the preview; the window goes to the middle of the work area.
void Layout(HWND window, HWND panelHost, HWND panel, HWND imageWindow, const PreviewImage& image,
            HFONT font) {
  RECT panelRect = {};
  GetWindowRect(panel, &panelRect);
  int pw = panelRect.right - panelRect.left, ph = panelRect.bottom - panelRect.top;
  SetWindowPos(panelHost, nullptr, kMargin, kMargin, pw, ph, SWP_NOZORDER | SWP_NOACTIVATE);

  int line = LineHeight(window, font);
  int y = kMargin + ph + kGap;
  auto place = [&](int id, int x, int width, int height) {
    SetWindowPos(GetDlgItem(window, id), nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(PREVIEW_ID_PARMS_LABEL, kMargin, pw, line);
  y += line + 2;
  place(PREVIEW_ID_PARMS, kMargin, pw, line + 4);
  y += line + 4 + kGap;
  place(PREVIEW_ID_STATUS, kMargin, pw, 3 * line);
  y += 3 * line + kGap;
  int buttonWidth = (pw - kGap) / 2, buttonHeight = line + 10;
  place(IDOK, kMargin, buttonWidth, buttonHeight);
  place(IDCANCEL, kMargin + buttonWidth + kGap, buttonWidth, buttonHeight);
  int leftBottom = y + buttonHeight + kMargin;

  // A one-pixel border around a client area of exactly the preview's size.
  int imageLeft = kMargin + pw + kMargin;
  SetWindowPos(imageWindow, nullptr, imageLeft, kMargin, image.Width() + 2, image.Height() + 2,
               SWP_NOZORDER | SWP_NOACTIVATE);

  RECT frame = {0, 0, imageLeft + image.Width() + 2 + kMargin,
                std::max(leftBottom, kMargin + image.Height() + 2 + kMargin)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE, 0);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = std::max(work.left, work.left + (work.right - work.left - width) / 2);
  int top = std::max(work.top, work.top + (work.bottom - work.top - height) / 2);
  SetWindowPos(window, nullptr, x, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int RunPreview(const PreviewRequest& request) {
  // The panel's sliders are common-controls trackbars, which the module leaves to the host.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  if (!InitCommonControlsEx(&controls)) Fail(L"the common controls cannot be initialised");

  HBRUSH face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  WindowClass windowClass(PREVIEW_WINDOW_CLASS, WindowProc, face);
  WindowClass panelHostClass(PREVIEW_PANEL_HOST_CLASS, DefWindowProcW, face);
  WindowClass imageClass(PREVIEW_IMAGE_CLASS, ImageProc, nullptr);
  FontOwner font(MakeHostFont());

  PreviewImage image(*request.image, kPreviewMax, kPreviewMax);
  PreviewState state;
  state.request = &request;
  state.image = &image;

  std::wstring title = L"fxhost preview - " + FileNameOf(request.inputName);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  state.window = CreateWindowExW(0, PREVIEW_WINDOW_CLASS, title.c_str(), style, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 200, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), &state);
  if (!state.window) Fail(L"cannot open the preview window: " + SystemMessage(GetLastError()));
  WindowOwner owner(state.window);

  // The panel never erases its own background: it relies on its parent's erasing,
  // which therefore must not clip the panel away (no WS_CLIPCHILDREN here).
  HWND panelHost = MakeChild(state.window, PREVIEW_PANEL_HOST_CLASS, L"", WS_CLIPSIBLINGS,
                             PREVIEW_ID_PANEL_HOST, font.Get());
  MakeChild(state.window, L"STATIC", L"Parameter text:", SS_LEFT, PREVIEW_ID_PARMS_LABEL,
            font.Get());
  MakeChild(state.window, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_SUNKEN, PREVIEW_ID_PARMS,
            font.Get());
  MakeChild(state.window, L"STATIC", L"", SS_LEFT, PREVIEW_ID_STATUS, font.Get());
  MakeChild(state.window, L"BUTTON", L"Apply", BS_PUSHBUTTON | WS_TABSTOP, IDOK, font.Get());
  MakeChild(state.window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, font.Get());
  state.imageWindow = MakeChild(state.window, PREVIEW_IMAGE_CLASS, L"", WS_BORDER,
                                PREVIEW_ID_IMAGE, font.Get());
  SetWindowLongPtrW(state.imageWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&image));

  state.panel = std::make_unique<PanelSession>(*request.effect, panelHost,
                                               static_cast<uint32_t>(DataTypeOf(request.image->kind)),
                                               kFaceName, kPointSize, request.parms);
  Layout(state.window, panelHost, state.panel->Panel(), state.imageWindow, image, font.Get());
  Poll(&state);
  ShowWindow(state.window, SW_SHOW);
  UpdateWindow(state.window);
  SetForegroundWindow(state.window);
  if (!SetTimer(state.window, kPollTimer, kPollMs, nullptr))
    Fail(L"cannot start the preview's timer: " + SystemMessage(GetLastError()));

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Keyboard navigation inside the panel is the dialog manager's.
    HWND panel = state.panel ? state.panel->Panel() : nullptr;
    if (panel && (msg.hwnd == panel || IsChild(panel, msg.hwnd)) && IsDialogMessageW(panel, &msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return state.exitCode;
}
