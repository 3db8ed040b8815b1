// Windows base types as the programs use them. Widths follow Windows, not
// Linux: LONG and DWORD are 32 bits whatever `long` is here.
#pragma once
#include <cstdint>
#include <cstddef>
#include <cwchar>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT32;
typedef uint32_t UINT32;
typedef int64_t INT64;
typedef uint64_t UINT64;
typedef int64_t LONGLONG;
typedef unsigned int UINT;
typedef int INT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef long HRESULT_LONG_UNUSED;
typedef int32_t HRESULT;
typedef char CHAR;
typedef wchar_t WCHAR;
// Text macros and TCHAR are always wide: _T("a") becomes L"a", whose characters are 32-bit code
// points here, not UTF-16 units.
typedef wchar_t TCHAR;
typedef wchar_t OLECHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCTSTR;
typedef wchar_t* LPTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef DWORD* LPDWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define WINAPI
#define CALLBACK
#define _T(x) L##x
#define _TEXT(x) L##x
#define TEXT(x) L##x

// Handles are distinct opaque pointer types; their values come from one
// run-wide counter and are never reused (sim::NewHandleValue).
#define QEV_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
QEV_DECLARE_HANDLE(HWND);
QEV_DECLARE_HANDLE(HINSTANCE);
QEV_DECLARE_HANDLE(HMENU);
QEV_DECLARE_HANDLE(HFONT);
QEV_DECLARE_HANDLE(HICON);
QEV_DECLARE_HANDLE(HCURSOR);
QEV_DECLARE_HANDLE(HBRUSH);
QEV_DECLARE_HANDLE(HDC);
QEV_DECLARE_HANDLE(HBITMAP);
// HMODULE is the same type as HINSTANCE, so the two pass for each other without a cast.
typedef HINSTANCE HMODULE;

// The argument is widened to DWORD_PTR before masking, so pointers and 64-bit values work too;
// bits above 32 are dropped. Example: LOWORD(0x12345678) is 0x5678 and HIWORD is 0x1234.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// a becomes the low word and b the high word, each cut to 16 bits. Example: MAKELONG(0x5678,
// 0x1234) gives 0x12345678.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// Going through DWORD makes the LPARAM zero-extended. Example: MAKELPARAM(0xFFFF, 0xFFFF) is
// 0xFFFFFFFF, not -1, on a 64-bit build.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The cast through short keeps negative coordinates. Example: a low word of 0xFFF6 gives x = -10.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Last-error codes the programs and the stand-in use.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_INVALID_LEVEL 124L
#define ERROR_MORE_DATA 234L
#define ERROR_BAD_NETPATH 53L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_NOT_CONNECTED 2250L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

#define MAX_PATH 260
