// The Win32 services the programs call, over Linux.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "win/types.h"
#include "win/unicode.h"

// ---- last error ----------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- code pages ------------------------------------------------------------
#define CP_ACP 0
#define CP_UTF8 65001
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outSize,
                        LPCSTR defaultChar, BOOL* usedDefault);

// ---- modules ---------------------------------------------------------------
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR name);

// ---- message boxes -----------------------------------------------------------
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONSTOP MB_ICONERROR
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040L
#define MB_ICONASTERISK MB_ICONINFORMATION
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_TOPMOST 0x00040000L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBox MessageBoxW

// ---- current directory -----------------------------------------------------
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

// ---- clocks ------------------------------------------------------------------
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;
void GetLocalTime(LPSYSTEMTIME time);

// ---- threads (the settings program's workers) ---------------------------------
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// ---- libraries loaded at run time ------------------------------------------------
typedef void (*FARPROC)();
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// ---- shell -------------------------------------------------------------------------
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
void GetSystemTime(LPSYSTEMTIME time);

// ---- stand-in internals the other modules build on -------------------------
namespace win {

// Windows path <-> Linux path through the run's drive table. Returns false
// and sets the last error when the path cannot be mapped.
bool ToLinuxPath(const std::wstring& windowsPath, std::string& linuxPath);
// The run's virtual current directory, in Windows form (no trailing backslash).
std::wstring CurrentDirectory();
std::wstring ToWindowsPath(const std::string& linuxPath);
// A file a session script names, in Windows form: a Windows path (drive
// letter and colon) as it stands, a Linux one taken from the folder the
// program runs in.
std::wstring ScriptFilePath(const std::wstring& name);

// Module registry: every loaded module with a handle and a Windows path.
HMODULE RegisterModule(const std::wstring& windowsPath);
void UnregisterModule(HMODULE module);
std::wstring ModulePath(HMODULE module);
// The executable's Windows path (a test sets where its program is installed).
void SetExecutablePath(const std::wstring& windowsPath);

// Worker threads on the virtual clock (see threads.cpp).
bool OnWorkerThread();
// The earliest wake-up time of a sleeping worker; false when none sleeps.
bool NextWorkerWake(unsigned long long& wake);
// Runs every worker whose wake-up time has come, until each sleeps or ends.
void RunDueWorkers();
void WorkerSleep(DWORD milliseconds);

// What ShellExecute was asked to open; nothing runs.
struct ShellRecord {
    std::wstring verb;
    std::wstring target;
};
const std::vector<ShellRecord>& ShellExecutes();

// Recorded message box, for tests.
struct MessageBoxRecord {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    HWND owner = nullptr;
    int answer = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
// The message box on the screen waiting for its answer (null when none).
const MessageBoxRecord* WaitingMessageBox();

// The window system takes the focus around a message box (kill-focus before
// the answer, focus back after). It installs these when it exists.
struct MessageBoxHooks {
    std::function<HWND()> takeFocus;             // returns the window that had the focus
    std::function<void(HWND)> restoreFocus;
    std::function<HWND()> activeWindow;          // default owner
};
void SetMessageBoxHooks(const MessageBoxHooks& hooks);

// Virtual clock (milliseconds, 64 bits; GetTickCount wraps it to 32).
unsigned long long ClockNow();
void AdvanceClock(unsigned long long milliseconds);
// Virtual wall clock: the run's start date and time (local) plus the virtual
// milliseconds elapsed. In milliseconds since 1970-01-01 00:00 UTC.
long long WallClockUtcMs();
// The run's fixed offset of local time from UTC (no daylight saving).
int LocalTimeOffsetMinutes();

}  // namespace win

#include "win/files.h"
#include "win/winspool.h"
#include "win/network.h"
#include "win/profile.h"
