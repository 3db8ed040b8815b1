// The ADO wrapper kit: a connection (CADODatabase), a materialised result
// (CADORecordset), commands with typed parameters (CADOCommand,
// CADOParameter), the kit's exception, and CADOStatement, the value that
// carries a statement text with "?" placeholders and its bound values.
// Statements are written in the shop server's dialect; the kit translates
// the few constructs SQLite lacks and refuses the rest.
#pragma once
#include <memory>
#include <variant>
#include <vector>
#include "afx/afx.h"
#include "ado/adoint.h"

namespace ado {
struct DbConnection;
struct ResultSet;
}

// The provider's error: its code, its description and its ODBC state, which
// tells the causes a user can act on apart: "HYT00" the database busy (a
// lock held by another session outlasted the time-out), "08001" the server
// not reached, "3D000" no such database, "28000" the login refused, "23000"
// a row the database's rules refused, "08S01" the server lost; "HY000"
// anything else.
class CADOException {
public:
    CADOException(long error, const CString& description, const CString& sqlState = L"HY000")
        : m_lErrCode(error), m_strErrorString(description), m_strSQLState(sqlState) {}
    long GetError() const { return m_lErrCode; }
    CString GetErrorMessage() const { return m_strErrorString; }
    CString GetSQLState() const { return m_strSQLState; }

private:
    long m_lErrCode;
    CString m_strErrorString;
    CString m_strSQLState;
};

// A statement and the values of its "?" placeholders, in order. Outside
// values never become SQL text: they are bound.
class CADOStatement {
public:
    using Value = std::variant<std::monostate, std::wstring, long long, double>;

    CADOStatement() = default;
    CADOStatement(const wchar_t* text) : m_text(text) {}
    CADOStatement(const CString& text) : m_text(text) {}

    CADOStatement& Bind(const CString& text);
    CADOStatement& Bind(const wchar_t* text);
    CADOStatement& Bind(int number);
    CADOStatement& Bind(long long number);
    CADOStatement& Bind(double number);
    CADOStatement& BindNull();
    CADOStatement& Append(const CString& text);
    // Appends text that holds exactly one "?" and binds its value.
    CADOStatement& AppendCondition(const CString& text, const CString& value);
    CADOStatement& AppendCondition(const CString& text, int number);
    CADOStatement& AppendCondition(const CString& text, double number);

    // The LIKE pattern of a contains-test: "%" + value + "%". "%" and "_"
    // in the value keep their meaning.
    static CString Contains(const CString& value);

    const CString& Text() const { return m_text; }
    const std::vector<Value>& Values() const { return m_values; }
    bool IsEmpty() const { return m_text.IsEmpty(); }
    void Empty() { m_text.Empty(); m_values.clear(); }

private:
    CString m_text;
    std::vector<Value> m_values;
};

class CADODatabase {
public:
    CADODatabase();
    ~CADODatabase();
    CADODatabase(const CADODatabase&) = delete;
    CADODatabase& operator=(const CADODatabase&) = delete;

    void SetConnectionString(const CString& text) { m_strConnection = text; }
    void SetConnectText(const CString& text) { m_strConnection = text; }
    CString GetConnectionString() const { return m_strConnection; }
    void SetTimeoutSeconds(long seconds) { m_nTimeout = seconds; }
    void SetConnectionTimeout(long seconds) { m_nTimeout = seconds; }

    // Closes an open connection first; a non-empty string replaces the kept
    // one. Returns TRUE; every failure throws CADOException.
    BOOL Connect(const CString& connection = L"", const CString& user = L"", const CString& password = L"");
    BOOL IsOpen() const;
    void Disconnect();
    void Close() { Disconnect(); }

    // Runs a statement without a result set; returns the rows it changed.
    long RunStatement(const CADOStatement& statement);
    long RunStatement(const wchar_t* text) { return RunStatement(CADOStatement(text)); }
    long RunStatement(const CString& text) { return RunStatement(CADOStatement(text)); }

    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    BOOL InTransaction() const;

    std::shared_ptr<ado::DbConnection> Db() const { return m_db; }

private:
    CString m_strConnection;
    long m_nTimeout = 0;  // 0: the string's Connect Timeout, else 15 s
    std::shared_ptr<ado::DbConnection> m_db;
    bool m_comInitialised = false;
};

class CADORecordset {
public:
    explicit CADORecordset(CADODatabase* database);
    ~CADORecordset();
    CADORecordset(const CADORecordset&) = delete;
    CADORecordset& operator=(const CADORecordset&) = delete;

    // mode 1: updatable (when the statement selects * from one table);
    // any other mode: read-only. Every row is read at once.
    BOOL OpenSelect(const CADOStatement& statement, int mode);
    BOOL OpenSelect(const wchar_t* text, int mode) { return OpenSelect(CADOStatement(text), mode); }
    BOOL OpenSelect(const CString& text, int mode) { return OpenSelect(CADOStatement(text), mode); }
    void CloseSelect();
    BOOL IsOpen() const { return m_rs != nullptr; }
    BOOL IsUpdatable() const;

    long CountRecords();  // moves to the first record
    BOOL AtEnd() const;
    void Advance();
    void MoveNext() { Advance(); }
    void MoveFirst();
    int GetFieldCount() const;
    CString GetFieldName(int index) const;
    BOOL IsFieldNull(const CString& name) const;
    // The current record's value as text; an unknown field throws.
    BOOL ReadFieldAsText(const CString& name, CString& text) const;

    void BeginNewRecord();
    void BeginEditRecord();
    void PutFieldText(const CString& name, const CString& text);
    void PutFieldVariant(const CString& name, const _variant_t& value);
    void PutFieldShort(const CString& name, short value);
    void PutFieldLong(const CString& name, long value);
    void PutFieldDouble(const CString& name, double value);
    void ClearField(const CString& name);
    void SaveRecord();

private:
    void Put(const CString& name, CADOStatement::Value value);
    size_t Column(const CString& name) const;

    CADODatabase* m_database;
    std::unique_ptr<ado::ResultSet> m_rs;
};

class CADOParameter {
public:
    CADOParameter(int type, long size = 0, int direction = adParamInput, const CString& name = L"");
    void SetValue(const CString& text);
    void SetValue(const wchar_t* text) { SetValue(CString(text)); }
    void SetValue(int number);
    void SetValue(long number) { SetValue(static_cast<int>(number)); }
    void SetValue(double number);
    void SetNull();
    int GetType() const { return m_type; }
    long GetSize() const { return m_size; }
    int GetDirection() const { return m_direction; }
    CString GetName() const { return m_name; }
    const CADOStatement::Value& GetValue() const { return m_value; }

private:
    int m_type;
    long m_size;
    int m_direction;
    CString m_name;
    CADOStatement::Value m_value;
};

class CADOCommand {
public:
    CADOCommand(CADODatabase* database, const CString& text = L"", int type = adCmdText);
    void SetText(const CString& text) { m_text = text; }
    CString GetText() const { return m_text; }
    void AddParameter(CADOParameter* parameter);
    // The statement with the parameters' values bound in order.
    CADOStatement Statement() const;
    // Runs the statement (or the stored procedure); returns the rows changed.
    long Execute();

private:
    CADODatabase* m_database;
    CString m_text;
    int m_type;
    std::vector<CADOParameter*> m_parameters;
};
