/*
 * Connects to the shop database over ADO with settings from the data source ini file, and runs the
 * plug-in's reads, approval checks and writes. QueryToArray, CheckApproval and ExecuteUpdate each
 * open a fresh connection through OpenShopDatabase and catch every exception themselves. They turn
 * an exception into a cause a user can act on through DbFailureCause, which has to run inside a
 * catch handler. Failed reads print and return FALSE or Unchecked; writes report through
 * ReportDbWrite. The part library update drives ADO's Connection and Command objects itself, to
 * call a stored procedure and read its output parameters.
 */
#include "DbAccess.h"

#include <cwctype>

#include "PlugInFiles.h"
#include "TextUtils.h"

namespace {

// Each value passes through QuoteConnectionValue before it fills a %s, so a value holding ';' or
// '=' cannot add a key or change another one.
const wchar_t* const kConnectionFormat =
    L"Provider=SQLOLEDB.1;Persist Security Info=true;Initial Catalog=%s;Data Source=%s;User ID=%s;PASSWORD=%s";
// The approval state CheckApproval looks for; it is compared after trailing spaces are trimmed.
const wchar_t* const kApproved = L"已审核";

// What a COM error says: its description, or the system's text of its code
// when the object gave none.
CString ComErrorText(const _com_error& e) {
    // Description() can give a null pointer when the error carries no text; the null becomes an
    // empty string before the choice is made.
    CString description = static_cast<const wchar_t*>(e.Description()) ? static_cast<const wchar_t*>(e.Description()) : L"";
    return description.IsEmpty() ? CString(e.ErrorMessage()) : description;
}

// The causes a user can act on, by the provider's ODBC state.
CString CauseOfState(const CString& state) {
    if (state == L"HYT00") return L"数据库正被其他用户锁定,请稍后再试!";
    if (state == L"08001") return L"无法连接数据库服务器!";
    if (state == L"3D000") return L"数据库不存在!";
    if (state == L"28000") return L"数据库登录失败,请检查用户名和密码!";
    if (state == L"23000") return L"数据不符合数据库的约束!";
    if (state == L"08S01") return L"与数据库服务器的连接已断开!";
    return L"";
}

// ADO's own objects tell the causes by their error codes.
CString CauseOfCode(HRESULT code) {
    // HRESULT is signed; the cast lets the case labels be written as unsigned hex values.
    switch (static_cast<uint32_t>(code)) {
    case 0x80040E31u: return CauseOfState(L"HYT00");  // timeout expired
    case 0x80040E4Du: return CauseOfState(L"28000");  // authentication failed
    case 0x80040E2Fu: return CauseOfState(L"23000");  // integrity violation
    default: return L"";
    }
}

// The cause of a COM error, or its own text when it names none.
CString ComErrorCause(const _com_error& e) {
    CString cause = CauseOfCode(e.Error());
    return cause.IsEmpty() ? ComErrorText(e) : cause;
}

}  // namespace

// Rethrows the exception currently being handled to learn its type, so it may only be called
// inside a catch handler: with none active, throw; ends the program through std::terminate. A
// CADOException maps by its SQL state, a COM error by its code, and anything else gives an empty
// cause.
CString DbFailureCause() {
    try {
        throw;
    } catch (const CADOException& e) {
        return CauseOfState(e.GetSQLState());
    } catch (const _com_error& e) {
        return CauseOfCode(e.Error());
    } catch (...) {
        return L"";
    }
}

void InitOle() {
    // A failure is only printed; the caller goes on to connect regardless.
    if (!AfxOleInit()) acutPrintf(L"\nOLE初始化出错!");
}

CString QuoteConnectionValue(const CString& value) {
    // Embedded double quotes are doubled inside the quotes: pa;ss"w contains ';' and becomes
    // "pa;ss""w".
    bool quote = value.FindOneOf(L";=\"'") >= 0;
    if (!value.IsEmpty()) {
        // The parser trims unquoted values: white space of any kind at either
        // end (a password ending in a line break) survives only in quotes.
        wchar_t first = value.GetAt(0), last = value.GetAt(value.GetLength() - 1);
        quote = quote || iswspace(first) || iswspace(last);
    }
    if (!quote) return value;
    CString inner = value;
    inner.Replace(L"\"", L"\"\"");
    return L"\"" + inner + L"\"";
}

CString FormatConnectionString(const CString& database, const CString& server, const CString& user,
                               const CString& password) {
    CString text;
    text.Format(kConnectionFormat, QuoteConnectionValue(database).GetString(), QuoteConnectionValue(server).GetString(),
                QuoteConnectionValue(user).GetString(), QuoteConnectionValue(password).GetString());
    return text;
}

CString GetConnectionString() {
    // The database and server are read as plain profile strings, while the user and password go
    // through ReadStoredText.
    CString ini = PlugInFilePath(g_szDataSourceIni);
    return FormatConnectionString(ReadProfileString(ini, g_szDataSourceSection, L"DATASERVER"),
                                  ReadProfileString(ini, g_szDataSourceSection, L"SERVER"),
                                  ReadStoredText(ini, g_szDataSourceSection, L"USER"),
                                  ReadStoredText(ini, g_szDataSourceSection, L"PASSWORD"));
}

void OpenShopDatabase(CADODatabase& db) {
    InitOle();
    // The credentials are already in the connection string, so the separate user and password
    // arguments stay empty.
    db.Connect(GetConnectionString(), L"", L"");
}

BOOL TestConnection() {
    BOOL connected = FALSE;
    CString cause;
    {
        CADODatabase db;
        db.SetTimeoutSeconds(5);
        try {
            OpenShopDatabase(db);
            connected = TRUE;
        } catch (...) {
            connected = FALSE;
            cause = DbFailureCause();
        }
        // Disconnect runs on both paths, and db goes out of scope before the message box appears.
        db.Disconnect();
    }
    // A failure message ends with the mapped cause, which is empty when DbFailureCause knows no
    // cause for the error.
    AfxMessageBox(connected ? CString(L"数据库连接成功!") : L"数据库信息配置错误!" + cause);
    return connected;
}

BOOL QueryToArray(const CADOStatement& statement, const CStringArray& fields, CStringArray& values) {
    try {
        CADODatabase db;
        OpenShopDatabase(db);
        CADORecordset rs(&db);
        rs.OpenSelect(statement, 1);
        // values grows by fields.GetSize() texts per record, in field order: two fields over three
        // records append six texts.
        long count = rs.CountRecords();
        // No records gives FALSE without any message, unlike an exception, which prints its cause.
        if (count < 1) return FALSE;
        for (long i = 0; i < count; ++i) {
            for (INT_PTR f = 0; f < fields.GetSize(); ++f) {
                CString text;
                rs.ReadFieldAsText(fields.GetAt(f), text);
                values.Add(text);
            }
            rs.Advance();
        }
        return TRUE;
    } catch (...) {
        acutPrintf(L"\n数据读取失败!%s", DbFailureCause().GetString());
        return FALSE;
    }
}

Approval CheckApproval(const CADOStatement& statement, const CString& field) {
    try {
        CADODatabase db;
        OpenShopDatabase(db);
        CADORecordset rs(&db);
        rs.OpenSelect(statement, 1);
        if (rs.CountRecords() < 1) return Approval::NotApproved;  // nothing stored yet, so nothing approved
        // Any approved record stops the write: the rows come in no order, and
        // replacing a part whose rows are partly approved would destroy them.
        for (; !rs.AtEnd(); rs.Advance()) {
            CString state;
            rs.ReadFieldAsText(field, state);
            state.TrimRight(L' ');  // a fixed-length column comes back padded
            if (state == kApproved) return Approval::Approved;
        }
        return Approval::NotApproved;
    } catch (...) {
        acutPrintf(L"\n数据读取失败!%s", DbFailureCause().GetString());
        // Unchecked lets IsNotApproved give FALSE both for an approved record and for a check that
        // could not run.
        return Approval::Unchecked;
    }
}

BOOL IsNotApproved(const CADOStatement& statement, const CString& field) {
    return CheckApproval(statement, field) == Approval::NotApproved;
}

BOOL ExecuteUpdate(const CADOStatement& statement) {
    // An empty statement is refused before any connection is opened.
    if (statement.IsEmpty()) {
        acutPrintf(L"\n更新内容为空!");
        return FALSE;
    }
    try {
        CADODatabase db;
        OpenShopDatabase(db);
        db.RunStatement(statement);
        // Success is reported only after Disconnect returns; an exception from it also counts as a
        // failed update.
        db.Disconnect();
    } catch (...) {
        ReportDbWrite(L"数据更新执行失败", FALSE, DbFailureCause());
        return FALSE;
    }
    ReportDbWrite(L"数据更新执行成功", TRUE);
    return TRUE;
}

BOOL RunPartLibraryUpdate(const CString& drawingNo) {
    if (drawingNo.IsEmpty()) {
        acutPrintf(L"\n更新内容为空!");
        return FALSE;
    }
    // In the first phase, creating and opening the objects, a failure shows a message box and
    // returns FALSE before any part-number text is built.
    InitOle();
    _ConnectionPtr connection;
    _CommandPtr command;
    try {
        HRESULT hr = connection.CreateInstance(__uuidof(Connection));
        if (SUCCEEDED(hr)) hr = command.CreateInstance(__uuidof(Command));
        // A failed CreateInstance of either object becomes a _com_error, so the catch below
        // reports it like a failed open.
        if (FAILED(hr)) _com_issue_error(hr);
        connection->Open(_bstr_t(GetConnectionString().GetString()), L"", L"", adConnectUnspecified);
        command->ActiveConnection = connection;
    } catch (const _com_error& e) {
        AfxMessageBox(ComErrorCause(e));
        return FALSE;
    } catch (...) {
        ::MessageBox(nullptr, L"Error occured! Program terminated!", L"Error", MB_OK | MB_ICONERROR);
        return FALSE;
    }

    const CString failed = TextForMessage(drawingNo) + L"料号基本信息更新失败:";
    try {
        command->CommandType = adCmdStoredProc;
        // The part number goes in as a char parameter of size 300; @OutFlag and @OutMsg are read
        // back after Execute.
        command->Parameters->Append(command->CreateParameter(L"@ComponentNo", adChar, adParamInput, 300));
        command->Parameters->Item[L"@ComponentNo"]->Value = _variant_t(drawingNo.GetString());
        command->Parameters->Append(command->CreateParameter(L"@OutFlag", adInteger, adParamOutput, 40));
        command->Parameters->Append(command->CreateParameter(L"@OutMsg", adChar, adParamOutput, 500));
        command->CommandText = L"SP_UpdatePartLibraryByCad";
        command->Execute(nullptr, nullptr, adCmdStoredProc);
        connection->Close();

        long flag = command->Parameters->Item[L"@OutFlag"]->Value;
        // An @OutFlag of 0 means success; any other value reports @OutMsg as the reason.
        if (flag == 0) {
            ReportDbWrite(TextForMessage(drawingNo) + L"料号基本信息更新成功", TRUE);
            return TRUE;
        }
        // The reason comes padded to the parameter's size.
        CString reason = static_cast<const wchar_t*>(_bstr_t(command->Parameters->Item[L"@OutMsg"]->Value));
        reason.TrimRight(L' ');
        // The procedure's reason may echo the part number again.
        ReportDbWrite(failed + TextForMessage(reason, 120), FALSE);
    } catch (const _com_error& e) {
        // Every failure of this phase goes through ReportDbWrite with the part number in front, so
        // it also shows a message box.
        ReportDbWrite(failed + ComErrorCause(e), FALSE);
    } catch (...) {
        ReportDbWrite(failed, FALSE);
    }
    return FALSE;
}

void ReportDbWrite(const CString& what, BOOL success, const CString& cause) {
    CString text;
    text.Format(success ? L"\n%s 成功写入数据库(%s/%s)" : L"\n%s 写入数据库失败(%s/%s)", what.GetString(),
                ReadDbServer().GetString(), ReadDbName().GetString());
    if (!success && !cause.IsEmpty()) text += L":" + cause;
    // Failures show a message box and print; successes only print.
    if (!success) AfxMessageBox(text);
    acutPrintf(L"%s", text.GetString());
}

BOOL RunDbDeleteTest(const CString& server, const CString& database, const CString& login, const CString& password) {
    CADODatabase db;
    // Builds the connection from the passed values rather than the ini file; an empty database
    // name falls back to a fixed one.
    db.SetConnectText(FormatConnectionString(database.IsEmpty() ? CString(L"Rv_DB") : database, server, login, password));
    try {
        db.Connect(L"", L"", L"");
        db.RunStatement(L"Delete From WbnProDes Where id = 111");
    } catch (...) {
        AfxMessageBox(L"开启数据库失败!");
        return FALSE;
    }
    AfxMessageBox(L"数据删除成功!");
    return TRUE;
}
