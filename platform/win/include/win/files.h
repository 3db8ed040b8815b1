// The file kit and the small file functions the programs call. Every name
// goes through the drive table (win::ToLinuxPath).
#pragma once
#include <string>
#include "win/types.h"

class CDiskObject {
public:
    // TRUE when a regular file can be opened for reading; folders give FALSE.
    BOOL FileExists(LPCWSTR file);
    // Creates every missing folder of the path, then creates the file or
    // truncates it to zero bytes.
    BOOL CreateFile(LPCWSTR file);
};

namespace win {

// Maps a file name of the programs to a Linux path, recording an Advisory
// for a relative name. A name without any folder resolves in the Windows
// folder "C:\Windows\" when `bareNameInWindowsFolder` is set, as the profile
// functions do on Windows. Returns false with the last error set.
bool ResolveFileName(const wchar_t* name, std::string& linuxPath, bool bareNameInWindowsFolder = false);

// The Windows read-only attribute is the owner-write bit, honoured by the
// stand-in itself (tests may run as root). False, with ERROR_ACCESS_DENIED,
// when an existing file may not be written.
bool CheckWritable(const std::string& linuxPath);

// "N-NAME" with N the number `from` (a printer job's own number), or one
// past the highest number that a name "N-..." of the folder carries when that
// is higher: the stand-in's numbered outputs (printer jobs, workbooks left
// open) never replace one of an earlier run.
std::string NextNumberedName(const std::string& folder, const std::string& name, unsigned long long from = 1);

// Every writer of the stand-in calls this once it changed a file: the ini
// functions keep a file read for a burst of look-ups (win/profile.h), and a
// change the program made itself must show at once.
void NoteFileWritten(const std::string& linuxPath);

}  // namespace win
