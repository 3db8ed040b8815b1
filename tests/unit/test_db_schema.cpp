// Every statement the plug-in runs against the shop database, in the
// shop server's dialect, runs on the sample database, so a gap in the
// schema or the dialect shows at once.
#include "DbFixture.h"
#include "TestRun.h"
#include "ado/ADOKit.h"
#include "ado/adosim.h"

namespace {

// Fixture for both tests below: RunTest supplies the run, and m_db gives direct SQL on the sample
// database through Count, Sql and Rows, beside the ADO path the first test opens.
class SchemaTest : public RunTest {
protected:
    // The first test uses it to count TbPartLibrary after the stored procedure. The second uses it
    // to insert rows and read VwCadPartList without the ADO classes.
    ShopDb m_db;
};

// All three branches yield 26 columns in the same order. UNION takes the column names from the
// first SELECT, so the BOM and STD branches pad with '' purely by position. The outer WHERE 1=1
// lets AppendCondition add " AND …" clauses. Both lower branches read TbBOMList identically except
// for the Way literal, and UNION only merges identical rows, so each BOM row appears once as 'BOM'
// and once as 'STD'. That is why the BOM-filtered and STD-filtered cases both expect 2.
const wchar_t* kUnion =
    L"SELECT * FROM (SELECT 'CAD' AS Way, ComponentNo AS Procedureid, PartNo, PartName, ComponentNo, ComponentName, "
    L"ComponentVer, CustNo, CustVer, GlNo, MJNO, MJVer, Finish, EngMan, EngDate, UnitQty, UnfoldLen, UnfoldWid, Mat, "
    L"Thick, FBuff, FDwgPath, FCustomer, '' AS FProductNo, FProduct, Checked FROM TbComponentInfo "
    L"UNION SELECT 'BOM', Procedureid, '', '', PartNo, PartName, PartVer, CustNo, CustVer, '', '', '', '', CreateMan, "
    L"CreateDate, UnitQty, UnfoldLen, UnfoldWid, Mat, Thick, Finish, '', '', '', '', '' FROM TbBOMList "
    L"UNION SELECT 'STD', Procedureid, '', '', PartNo, PartName, PartVer, CustNo, CustVer, '', '', '', '', CreateMan, "
    L"CreateDate, UnitQty, UnfoldLen, UnfoldWid, Mat, Thick, Finish, '', '', '', '', '' FROM TbBOMList) t WHERE 1=1";

// Each case is opened and its row count checked, with updatability also checked in mode 1. A
// thrown CADOException becomes a failure carrying the statement text, so the remaining cases still
// run.
TEST_F(SchemaTest, EveryStatementOfThePlugInRunsOnTheSampleDatabase) {
    using S = CADOStatement;
    // LIKE is never true on a NULL column, so this pattern matches every row only where the column
    // is non-null. The panel statements wrap their columns in isnull for that reason.
    const CString like = S::Contains(L"");  // "%%": every row
    // A statement with its bound parameters, the row count it must return, and the mode passed to
    // OpenSelect.
    struct Case {
        CADOStatement statement;
        long rows;    // -1: any number
        // Defaults to 0; the writer cases pass 1, and then the recordset must also report itself
        // updatable.
        int mode = 0;
    } cases[] = {
        // the writers
        {S(L"SELECT * FROM TbComponentInfo WHERE ComponentNo = ?").Bind(L"QEV-1001"), 1, 1},
        {S(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(L"QEV-1001"), 2, 1},
        {S(L"SELECT * FROM TbMaterial WHERE PartNo = ? AND Step = ?").Bind(L"QEV-1001").Bind(3), 2, 1},
        {S(L"SELECT * FROM TbMaterial WHERE PartNo = ? AND Step = ?").Bind(L"QEV-1001").Bind(2), 1, 1},
        {S(L"Select * from TbMaterial Where 1 = 2"), 0, 1},
        // the part-query panel
        {S(L"SELECT TOP 200 * FROM VwPartInfoForCAD where 1=1")
             .AppendCondition(L" AND isnull(CustNo,'') LIKE ?", S::Contains(L"c-"))
             .AppendCondition(L" AND isnull(PartName,'') LIKE ?", like)
             .AppendCondition(L" AND isnull(PartSpec,'') LIKE ?", S::Contains(L"*"))
             .AppendCondition(L" AND isnull(PartNo,'') LIKE ?", S::Contains(L"p-1000_")),
         7},
        // the part and process lookup
        {S(L"SELECT TOP 50 * FROM VwCadPartList WHERE ComponentNo LIKE ?").Bind(S::Contains(L"qev")), 1},
        {S(L"SELECT TOP 50 * FROM VwCadPartList where 1=1")
             .AppendCondition(L" AND Way LIKE ?", S::Contains(L"料号库"))
             .AppendCondition(L" AND ComponentNo LIKE ?", S::Contains(L"P-"))
             .AppendCondition(L" AND ComponentName LIKE ?", like)
             .AppendCondition(L" AND CustNo LIKE ?", like)
             .AppendCondition(L" AND PartSpec LIKE ?", like),
         7},
        {S(L"SELECT TOP 50 * FROM VwCadPartList where 1=1").AppendCondition(L" AND Way LIKE ?", S::Contains(L"%")), 10},
        {S(L"SELECT ProcedureIndex,ProcedureKind,ProcedureText,ProcMachine,FPrepTime,FSingTime,FBendQty,FNote,FQty "
           L"FROM VwPartProc WHERE PartNo = ? ORDER BY ProcedureIndex")
             .Bind(L"QEV-1001"),
         2},
        // the frame import narrows the lookup's statement
        {S(L"SELECT TOP 50 * FROM VwCadPartList where 1=1")
             .AppendCondition(L" AND Way LIKE ?", S::Contains(L"CAD"))
             .AppendCondition(L" AND isnull(ComponentNo,'') = ?", CString(L"QEV-1001"))
             .AppendCondition(L" AND isnull(Way,'') = ?", CString(L"CAD")),
         1},
        // the product information query
        {S(kUnion).AppendCondition(L" AND ComponentNo LIKE ?", S::Contains(L"P-1000")).AppendCondition(L" AND Way = ?", CString(L"BOM")), 2},
        {S(kUnion)
             .AppendCondition(L" AND Way LIKE ?", S::Contains(L"STD"))
             .AppendCondition(L" AND ComponentNo LIKE ?", like)
             .AppendCondition(L" AND ComponentName LIKE ?", like)
             .AppendCondition(L" AND CustNo LIKE ?", like)
             .AppendCondition(L" AND FProduct LIKE ?", like),
         2},
        // the frame dialogs
        {S(L"select keyValue from TbParameters where KeyName='BOM_MatKind' order by KeyOrder,KeyValue"), 6},
        {S(L"SELECT DISTINCT Finish FROM VwPartLibraryLite where isnull(Finish,'')<>'' order by Finish"), 4},
        {S(L"SELECT Mat,max(packagingmoney) FROM VwPartLibraryLite where isnull(Mat,'')<>'' group by Mat order by "
           L"max(packagingmoney) desc,Mat"),
         5},
        {S(L"SELECT DISTINCT Thick FROM VwPartLibraryLite WHERE Mat = ? AND isnull(Thick,'')<>'' ORDER BY Thick")
             .Bind(L"spcc"),
         2},
        // the process table dialog
        {S(L"SELECT * FROM VwPartProc WHERE PartNo = ? ORDER BY ProcedureIndex").Bind(L"SET-SHEET"), 3},
        {S(L"select ProcedureKind,KindIndex from TbStdProc \t\t\t\t order by isnull(KindIndex,9999999)"), 12},
        {S(L"select ProcedureKind,ProcedureText,TextIndex from TbStdProc \t\t\t\t order by "
           L"ProcedureKind,isnull(TextIndex,9999999)"),
         12},
        {S(L"SELECT DISTINCT ProcedureKind,isnull(Kindindex,9999999) FROM VwStdProc WHERE (ProcedureKind LIKE ? OR "
           L"dbo.f_VTH_GetPy(ProcedureKind) LIKE ?) ORDER BY isnull(Kindindex,9999999)")
             .Bind(S::Contains(L"x")).Bind(S::Contains(L"x")),
         1},
        {S(L"SELECT DISTINCT ProcedureText,isnull(Textindex,9999999) FROM VwStdProc WHERE (ProcedureText LIKE ? OR "
           L"dbo.f_VTH_GetPy(ProcedureText) LIKE ?) AND ProcedureKind = ? ORDER BY isnull(Textindex,9999999)")
             .Bind(S::Contains(L"jg")).Bind(S::Contains(L"jg")).Bind(L"下料"),
         1},
        {S(L"SELECT MachineCode,isnull(Machineindex,9999999) FROM VwStdProc WHERE (MachineCode LIKE ? OR "
           L"dbo.f_VTH_GetPy(MachineCode) LIKE ?) AND ProcedureKind = ? AND ProcedureText = ? ORDER BY "
           L"isnull(Machineindex,9999999)")
             .Bind(like).Bind(like).Bind(L"折弯").Bind(L"数控折弯"),
         2},
        {S(L"SELECT ProcCode,UnitCode FROM VwStdProc WHERE ProcedureKind = ? AND ProcedureText = ?").Bind(L"焊接").Bind(L"氩弧焊"), 1},
        {S(L"SELECT FNote FROM TbProcNote WHERE FProc = ?").Bind(L"激光切割"), 2},
        {S(L"select SetName from TbPartProcessMatching \t\t\t\t order by isnull(DisplayOrder,9999999)"), 3},
        {S(L"SELECT PartID FROM TbPartProcessMatching WHERE SetName = ?").Bind(L"焊接组件"), 1},
        {S(L"SELECT * FROM VwProcMating WHERE PartID = ? ORDER BY ProcedureIndex").Bind(L"SET-WELD"), 2},
        // the process table without times
        {S(L"SELECT DISTINCT(FName),isnull(fnameindex,9999999) FROM Tb_QDZProc ty order by isnull(fnameindex,9999999)"), 7},
    };
    // A separate connection through CADODatabase, so binding and AppendCondition go through the
    // same classes the cases are built with, not m_db's direct SQL.
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    for (Case& c : cases) {
        // A fresh recordset per case, so nothing opened by an earlier case affects the next.
        CADORecordset rs(&db);
        try {
            rs.OpenSelect(c.statement, c.mode);
            // The cases carry no names, so the statement text, converted to UTF-8, identifies the
            // failing one.
            EXPECT_EQ(rs.CountRecords(), c.rows) << win::ToUtf8(c.statement.Text().Str());
            if (c.mode == 1) {
                EXPECT_TRUE(rs.IsUpdatable()) << win::ToUtf8(c.statement.Text().Str());
            }
        } catch (const CADOException& e) {
            // Both the statement and the driver's error message are reported, and the loop goes on
            // to the next case.
            ADD_FAILURE() << win::ToUtf8(c.statement.Text().Str()) << ": " << win::ToUtf8(e.GetErrorMessage().Str());
        }
    }
    // The writers' deletes, undone afterwards.
    db.BeginTransaction();
    // The expected counts match the SELECT cases for the same keys: 2 procedure rows for QEV-1001,
    // and 2 material rows at step 3.
    EXPECT_EQ(db.RunStatement(CADOStatement(L"DELETE FROM TbProcedure WHERE PartNo = ?").Bind(L"QEV-1001")), 2);
    EXPECT_EQ(db.RunStatement(CADOStatement(L"DELETE FROM TbMaterial WHERE PartNo = ? AND Step = ?").Bind(L"QEV-1001").Bind(3)), 2);
    // Rolling back restores both deletes, so the stored procedure below runs on QEV-1001's full
    // sample rows.
    db.RollbackTransaction();
    // The stored procedure (its reports are tested with the plug-in's caller).
    CADOCommand proc(&db, L"SP_UpdatePartLibraryByCad", adCmdStoredProc);
    // One input of 300 characters and two outputs, a flag and a 500-character message, named as
    // the procedure declares them.
    CADOParameter no(adChar, 300, adParamInput, L"@ComponentNo"), flag(adInteger, 0, adParamOutput, L"@OutFlag"),
        msg(adChar, 500, adParamOutput, L"@OutMsg");
    no.SetValue(L"QEV-1001");
    // The parameters are sent in the order they are added: component number, flag, message.
    proc.AddParameter(&no);
    proc.AddParameter(&flag);
    proc.AddParameter(&msg);
    proc.Execute();
    // std::get throws std::bad_variant_access if the returned value holds any other alternative
    // than long long, which the catch above does not cover here.
    EXPECT_EQ(std::get<long long>(flag.GetValue()), 0);
    // Counted through m_db's own access after the procedure ran through the ADO connection.
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbPartLibrary"), 8);
}

// The lookup's columns of a frame's title block read alike in every branch:
// FBuff the finish (the frame writer's FINISH) and PartName the product
// (PRODUCTNAME), whatever columns the part's own table keeps them in.
TEST_F(SchemaTest, EveryBranchOfTheLookupGivesTheFinishAndProductAsAFrameReadsThem) {
    // One row per source table, each keeping the finish and the product in different columns:
    // TbBOMList in Finish, TbComponentInfo in FBuff and PartName, TbPartLibrary in Finish and
    // FProduct.
    m_db.Sql("INSERT INTO TbBOMList (PartNo, PartName, Finish) VALUES ('BOM-FB', '面板', '镀锌');"
             "INSERT INTO TbComponentInfo (ComponentNo, PartName, FBuff) VALUES ('CAD-W', '机箱', '喷粉');"
             "INSERT INTO TbPartLibrary (PartNo, PartName, FProduct, Finish) VALUES ('LIB-E', '盖', '控制柜', '镀锌');");
    // Traced through the expected rows: LIB-E shows 控制柜 from FProduct as PartName, not its own 盖.
    // BOM-FB has no product, so both product columns are empty. CAD-W repeats FBuff in Finish.
    // ORDER BY 1, 2 sorts by ComponentNo, then Way, which puts P-10001's BOM row before its 料号库
    // row. The sample rows QEV-1001 and P-10001 are included to check existing data alongside the
    // inserted rows.
    EXPECT_EQ(m_db.Rows("SELECT ComponentNo, Way, FBuff, PartName, Finish, FProduct FROM VwCadPartList "
                        "WHERE ComponentNo IN ('BOM-FB', 'CAD-W', 'LIB-E', 'QEV-1001', 'P-10001') ORDER BY 1, 2"),
              (std::vector<std::vector<std::string>>{{"BOM-FB", "BOM", "镀锌", "", "镀锌", ""},
                                                     {"CAD-W", "CAD", "喷粉", "机箱", "喷粉", "机箱"},
                                                     {"LIB-E", "料号库", "镀锌", "控制柜", "镀锌", "控制柜"},
                                                     {"P-10001", "BOM", "喷粉", "", "喷粉", ""},
                                                     {"P-10001", "料号库", "喷粉", "控制柜", "喷粉", "控制柜"},
                                                     {"QEV-1001", "CAD", "喷粉", "控制柜", "喷粉", "控制柜"}}));
}

}  // namespace
