// The print spooler: printers and their papers, from the run's printer
// fixture. Only the printer name of an enumerated printer is meaningful.
#pragma once
#include <string>
#include "win/types.h"

#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004

struct _devicemodeW;
typedef struct _devicemodeW DEVMODEW;

typedef struct _PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    DEVMODEW* pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    void* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W;
typedef PRINTER_INFO_2W PRINTER_INFO_2;

// Level 2 only. A buffer that is null or too small: FALSE,
// ERROR_INSUFFICIENT_BUFFER and `needed` set.
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned);
#define EnumPrinters EnumPrintersW

#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_PAPERNAMES 16
// Unknown printer: -1. Output null: the number of papers. DC_PAPERNAMES
// fills 64-character slots (a name of 64 or more is cut without a NUL);
// DC_PAPERS paper numbers (WORD); DC_PAPERSIZE width and height (two LONGs
// each) in tenths of a millimetre. The port is ignored.
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output, const DEVMODEW* devMode);
#define DeviceCapabilities DeviceCapabilitiesW

