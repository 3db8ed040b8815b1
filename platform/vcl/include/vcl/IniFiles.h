// Ini files through the wide private-profile functions, in the file's own encoding.
#pragma once
#include "vcl/Classes.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(const String& fileName) : FileName(fileName) {}
    // At most 2,047 characters come back (a 2,048-character buffer); a value
    // cut that way is reported.
    String ReadString(const String& section, const String& key, const String& defaultValue);
    // EIniFileException ("Unable to write to <file>") when the file cannot be written.
    void WriteString(const String& section, const String& key, const String& value);
    const String FileName;
};
