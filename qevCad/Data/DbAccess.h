// The plug-in's database access: the connection string from DataSource.ini,
// the connection test, the shared reads (a query into a flat array, the
// approval test), the one statement write, the part-library procedure and
// the one form in which every database write is reported. Every operation
// opens its own connection and lets it go before it returns.
#pragma once
#include "StdAfx.h"
#include "ado/ADOKit.h"

// Every database operation first initialises OLE for the thread; a failure
// prints "\nOLE初始化出错!" and the operation goes on.
void InitOle();

// A connection-string value as the provider reads it: a value holding ";",
// "=" or a quote, or a leading or trailing blank, is enclosed in double
// quotes with inner double quotes doubled; any other value is unchanged.
CString QuoteConnectionValue(const CString& value);
// The provider's string for a database, server, login and password.
CString FormatConnectionString(const CString& database, const CString& server, const CString& user,
                               const CString& password);
// Built anew from DataSource.ini. Holds the password: never print or show it.
CString GetConnectionString();

// Opens the shop database for one operation: OLE for the thread
// (InitOle), then a connection by the string of DataSource.ini. Throws as
// CADODatabase::Connect does; the caller catches, reports and lets the
// connection go with the object.
void OpenShopDatabase(CADODatabase& db);

// TRUE when a connection with the current settings opens within 5 seconds;
// shows a message box either way.
BOOL TestConnection();

// Appends, for every record in order, the text of every named field in the
// order of the names. TRUE when at least one record was read; FALSE when the
// statement returned none or reading failed (values appended before a
// failure stay).
BOOL QueryToArray(const CADOStatement& statement, const CStringArray& fields, CStringArray& values);

// What the user is told of the database failure being handled (call it
// inside a catch block): the database busy, the server out of reach, the
// login refused, ... ; "" when the failure has no such cause.
CString DbFailureCause();

// The approval state of the records a write would replace.
enum class Approval {
    NotApproved,  // none holds "已审核" (or there is none)
    Approved,     // one does
    Unchecked,    // the check could not be made: "\n数据读取失败!" and the cause are printed
};
// Any record of the result holding "已审核" in the field (trailing blanks
// ignored) counts.
Approval CheckApproval(const CADOStatement& statement, const CString& field);
// TRUE exactly when CheckApproval gives NotApproved.
BOOL IsNotApproved(const CADOStatement& statement, const CString& field);

// Runs one statement that returns no records and reports it.
BOOL ExecuteUpdate(const CADOStatement& statement);

// Runs SP_UpdatePartLibraryByCad for a drawing number and reports the
// outcome; TRUE when the procedure reports success.
BOOL RunPartLibraryUpdate(const CString& drawingNo);

// Prints "\n<what> 成功写入数据库(server/database)", or shows and prints
// "\n<what> 写入数据库失败(server/database)", followed by ":" and the cause
// when there is one (DbFailureCause).
void ReportDbWrite(const CString& what, BOOL success, const CString& cause = L"");

// A maintenance check that nothing reaches: deletes WbnProDes row 111 of
// the given database (empty: "Rv_DB"). Shows "数据删除成功!" or
// "开启数据库失败!"; TRUE when the row was deleted.
BOOL RunDbDeleteTest(const CString& server, const CString& database, const CString& login, const CString& password);

