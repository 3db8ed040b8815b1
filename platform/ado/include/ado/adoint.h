// ADO's own objects: Connection, Command, Parameter and the Parameters
// collection, reached through smart pointers. Properties are plain members,
// so `pCmd->CommandType = adCmdStoredProc` and
// `pCmd->Parameters->Item[L"@OutFlag"]->Value` read as they do with ADO.
#pragma once
#include <vector>
#include "ado/comdef.h"

enum DataTypeEnum {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adDouble = 5, adDate = 7, adBSTR = 8, adBoolean = 11,
    adDecimal = 14, adBigInt = 20, adChar = 129, adWChar = 130, adNumeric = 131, adVarChar = 200,
    adVarWChar = 202,
};
enum ParameterDirectionEnum {
    adParamUnknown = 0, adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3, adParamReturnValue = 4,
};
enum CommandTypeEnum { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4, adCmdUnknown = 8 };
enum ConnectOptionEnum { adConnectUnspecified = -1, adAsyncConnect = 16 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };

namespace ado {
struct DbConnection;
}

class _Connection;
class _Command;
class _Parameter;
class Parameters;
class _Recordset;
typedef _com_ptr_t<_Connection> _ConnectionPtr;
typedef _com_ptr_t<_Command> _CommandPtr;
typedef _com_ptr_t<_Parameter> _ParameterPtr;
typedef _com_ptr_t<Parameters> ParametersPtr;
typedef _com_ptr_t<_Recordset> _RecordsetPtr;

// Class identifiers for CreateInstance(__uuidof(Connection)) and friends.
struct Connection {};
struct Command {};
struct Parameter {};
struct Recordset {};

class _Connection : public ado::ComObject {
public:
    static constexpr const char* kKind = "Connection";
    static const CLSID& ClassId();
    const char* KindName() const override { return kKind; }
    _Connection();
    ~_Connection() override;

    // Opens with the provider's connection string; the user and password
    // arguments, when not empty, replace those of the string. Every failure
    // raises a _com_error with a description.
    HRESULT Open(const _bstr_t& connectionString, const _bstr_t& user, const _bstr_t& password, long options);
    HRESULT Close();

    long State = adStateClosed;
    long ConnectionTimeout;        // seconds; the provider's default, 15
    long CommandTimeout = 30;

    std::shared_ptr<ado::DbConnection> Db() const { return m_db; }

private:
    std::shared_ptr<ado::DbConnection> m_db;
};

class _Parameter : public ado::ComObject {
public:
    static constexpr const char* kKind = "Parameter";
    static const CLSID& ClassId();
    const char* KindName() const override { return kKind; }

    _bstr_t Name;
    long Type = adEmpty;
    long Direction = adParamInput;
    long Size = 0;
    _variant_t Value;
};

class Parameters : public ado::ComObject {
public:
    static constexpr const char* kKind = "Parameters";
    static const CLSID& ClassId();
    const char* KindName() const override { return kKind; }

    HRESULT Append(const _ParameterPtr& parameter);
    long GetCount() const { return static_cast<long>(m_items.size()); }

    // Item[name or index]; an unknown name raises a _com_error.
    class ItemIndexer {
    public:
        explicit ItemIndexer(Parameters* owner) : m_owner(owner) {}
        _ParameterPtr operator[](const _variant_t& key) const;

    private:
        Parameters* m_owner;
    };
    ItemIndexer Item{this};
    const std::vector<_ParameterPtr>& Items() const { return m_items; }

private:
    std::vector<_ParameterPtr> m_items;
};

class _Recordset : public ado::ComObject {
public:
    static constexpr const char* kKind = "Recordset";
    static const CLSID& ClassId();
    const char* KindName() const override { return kKind; }
};

class _Command : public ado::ComObject {
public:
    static constexpr const char* kKind = "Command";
    static const CLSID& ClassId();
    const char* KindName() const override { return kKind; }
    _Command();

    _ConnectionPtr ActiveConnection;
    long CommandType = adCmdText;
    _bstr_t CommandText;
    ParametersPtr Parameters;

    _ParameterPtr CreateParameter(const _bstr_t& name, DataTypeEnum type, ParameterDirectionEnum direction,
                                  long size, const _variant_t& value = vtMissing);
    // Runs the command: a stored procedure of the database (adCmdStoredProc)
    // or a statement whose "?" take the parameters in order. Returns no
    // records (a null pointer).
    _RecordsetPtr Execute(_variant_t* recordsAffected, _variant_t* parameters, long options);
};

template <> inline const GUID& QevUuidOf<Connection>() { return _Connection::ClassId(); }
template <> inline const GUID& QevUuidOf<Command>() { return _Command::ClassId(); }
template <> inline const GUID& QevUuidOf<Parameter>() { return _Parameter::ClassId(); }
template <> inline const GUID& QevUuidOf<Recordset>() { return _Recordset::ClassId(); }
