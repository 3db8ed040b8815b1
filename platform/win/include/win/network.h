// Known folders, the shell's special folders, drive types, network shares
// and mapped drives, the computer name, and the C runtime's small file
// functions the path class uses.
#pragma once
#include <string>

#include "win/types.h"

#define MAX_PATH 260
#define MAX_COMPUTERNAME_LENGTH 15
#define ERROR_SHARING_VIOLATION 32L
#define NERR_Success 0
#define MAX_PREFERRED_LENGTH ((DWORD)-1)

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// Adds a trailing backslash when missing; returns the end of the text.
LPWSTR PathAddBackslashW(LPWSTR path);

// ---- shell folders -----------------------------------------------------------
#define CSIDL_DESKTOP 0x0000
#define CSIDL_FAVORITES 0x0006
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
struct IMalloc {
    virtual void Free(void* block) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
protected:
    virtual ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* pidl);
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path);
HRESULT SHGetMalloc(LPMALLOC* malloc);

// ---- drives and the network ------------------------------------------------------
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
UINT GetDriveTypeW(LPCWSTR root);

#define UNIVERSAL_NAME_INFO_LEVEL 1
#define REMOTE_NAME_INFO_LEVEL 2
typedef struct _REMOTE_NAME_INFOW {
    LPWSTR lpUniversalName;
    LPWSTR lpConnectionName;
    LPWSTR lpRemainingPath;
} REMOTE_NAME_INFOW;
DWORD WNetGetUniversalNameW(LPCWSTR localPath, DWORD infoLevel, LPVOID buffer, LPDWORD bufferSize);

typedef DWORD NET_API_STATUS;
#define STYPE_DISKTREE 0
#define STYPE_SPECIAL 0x80000000
typedef struct _SHARE_INFO_502 {
    LPWSTR shi502_netname;
    DWORD shi502_type;
    LPWSTR shi502_remark;
    DWORD shi502_permissions;
    DWORD shi502_max_uses;
    DWORD shi502_current_uses;
    LPWSTR shi502_path;
    LPWSTR shi502_passwd;
    DWORD shi502_reserved;
    void* shi502_security_descriptor;
} SHARE_INFO_502;
NET_API_STATUS NetShareEnum(LPWSTR server, DWORD level, BYTE** buffer, DWORD preferredLength, LPDWORD entriesRead,
                            LPDWORD totalEntries, LPDWORD resumeHandle);
NET_API_STATUS NetApiBufferFree(LPVOID buffer);

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

// ---- C runtime -----------------------------------------------------------------------
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
int _waccess(const wchar_t* path, int mode);
int _wchmod(const wchar_t* path, int mode);
// A unique file name "dir\prefix<n>" in `dir`, reserved, not created;
// freed with free().
wchar_t* _wtempnam(const wchar_t* dir, const wchar_t* prefix);

namespace win {
// The Windows form of a UNC path's local target: the share's folder for
// "\\<computer>\share", the mapped drive for a remote drive's name. False
// when no share or drive serves it.
bool ResolveUncPath(const std::wstring& uncPath, std::wstring& windowsPath);
}  // namespace win
