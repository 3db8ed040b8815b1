-- The shop database: the tables and views the CAD plug-in reads and writes,
-- and the part library that the procedure SP_UpdatePartLibraryByCad fills.
--
-- Text columns are TEXT (a part number "00123" must stay text). Key text
-- columns compare as the shop's server does: without regard to case and
-- ignoring trailing blanks (collation SQLSERVER_CI, registered by the kit).
-- Index columns are INTEGER, unfold sizes REAL, thicknesses DECIMAL(10,2).

-- One record per drawing, written from the title block: its product
-- (PRODUCTNAME) in PartName and its finish (FINISH) in FBuff; Finish and
-- FProduct are the ERP's own columns for the same.
CREATE TABLE TbComponentInfo (
    ComponentID   INTEGER PRIMARY KEY,
    ComponentNo   TEXT COLLATE SQLSERVER_CI,
    ComponentName TEXT,
    ComponentVer  TEXT,
    PartNo        TEXT COLLATE SQLSERVER_CI,
    PartName      TEXT,
    CustNo        TEXT COLLATE SQLSERVER_CI,
    CustVer       TEXT,
    FCustomer     TEXT,
    FProduct      TEXT,
    GlNo          TEXT,
    MJNO          TEXT,
    MJVer         TEXT,
    Mat           TEXT COLLATE SQLSERVER_CI,
    Thick         DECIMAL(10,2),
    UnitQty       TEXT,
    EngUser       TEXT,
    EngMan        TEXT,
    EngDate       TEXT,
    FBuff         TEXT,
    Finish        TEXT,
    UnfoldLen     REAL,
    UnfoldWid     REAL,
    MATKIND       TEXT,
    BENDQTY       TEXT,
    HoleQty       TEXT,
    MaxLen        TEXT,
    FMatSpec      TEXT,
    FDwgPath      TEXT,
    Checked       TEXT,
    CheckState    TEXT
);
CREATE INDEX IxComponentInfoNo ON TbComponentInfo (ComponentNo);

-- The process steps of a part; both process tables of the plug-in write here.
CREATE TABLE TbProcedure (
    Procedureid    INTEGER PRIMARY KEY,
    PartNo         TEXT COLLATE SQLSERVER_CI,
    ProcedureIndex INTEGER,
    ProcedureKind  TEXT COLLATE SQLSERVER_CI,
    ProcedureText  TEXT COLLATE SQLSERVER_CI,
    ProcMachine    TEXT,
    FPrepTime      TEXT,
    FSingTime      TEXT,
    FBendQty       TEXT,
    FQty           TEXT,
    FUnit          TEXT,
    FNote          TEXT,
    ProcCode       TEXT,
    CheckState     TEXT
);
CREATE INDEX IxProcedurePartNo ON TbProcedure (PartNo);

-- Parts-list rows (Step 3) and weld rows (Step 2) of a part.
CREATE TABLE TbMaterial (
    MaterialID INTEGER PRIMARY KEY,
    PartNo     TEXT COLLATE SQLSERVER_CI,
    Step       INTEGER,
    PartIndex  INTEGER,
    Fcode      TEXT,
    MatNo      TEXT COLLATE SQLSERVER_CI,
    MatName    TEXT,
    MatVer     TEXT,
    Qty        TEXT,
    Fhole      TEXT,
    ProcType   TEXT,
    CheckState TEXT
);
CREATE INDEX IxMaterialPartNo ON TbMaterial (PartNo, Step);

-- Named value lists (BOM_MatKind: the material kinds).
CREATE TABLE TbParameters (
    KeyName  TEXT COLLATE SQLSERVER_CI,
    keyValue TEXT,
    KeyOrder INTEGER
);

-- Standard processes: kinds and, per kind, process texts with their codes.
CREATE TABLE TbStdProc (
    ProcedureKind TEXT COLLATE SQLSERVER_CI,
    KindIndex     INTEGER,
    ProcedureText TEXT COLLATE SQLSERVER_CI,
    TextIndex     INTEGER,
    ProcCode      TEXT,
    UnitCode      TEXT
);

-- The machines that can run a standard process.
CREATE TABLE TbProcMachine (
    ProcedureKind TEXT COLLATE SQLSERVER_CI,
    ProcedureText TEXT COLLATE SQLSERVER_CI,
    MachineCode   TEXT,
    MachineIndex  INTEGER
);

CREATE TABLE TbProcNote (
    FProc TEXT COLLATE SQLSERVER_CI,
    FNote TEXT
);

-- Named process sets; a set copies the steps of the part PartID.
CREATE TABLE TbPartProcessMatching (
    SetName      TEXT COLLATE SQLSERVER_CI,
    DisplayOrder INTEGER,
    PartID       TEXT COLLATE SQLSERVER_CI
);

-- Process names of the table without times.
CREATE TABLE Tb_QDZProc (
    FName      TEXT,
    fnameindex INTEGER
);

-- Bill-of-material rows of the ERP side.
CREATE TABLE TbBOMList (
    Procedureid TEXT,
    PartNo      TEXT COLLATE SQLSERVER_CI,
    PartName    TEXT,
    PartVer     TEXT,
    CustNo      TEXT COLLATE SQLSERVER_CI,
    CustVer     TEXT,
    CreateMan   TEXT,
    CreateDate  DATETIME,
    UnitQty     TEXT,
    UnfoldLen   REAL,
    UnfoldWid   REAL,
    Mat         TEXT COLLATE SQLSERVER_CI,
    Thick       DECIMAL(10,2),
    Finish      TEXT
);

-- The part library the ERP prices from; SP_UpdatePartLibraryByCad copies
-- drawings into it.
CREATE TABLE TbPartLibrary (
    PartNo         TEXT NOT NULL PRIMARY KEY COLLATE SQLSERVER_CI,
    PartName       TEXT,
    PartSpec       TEXT,
    CustNo         TEXT COLLATE SQLSERVER_CI,
    CustVer        TEXT,
    FCustomer      TEXT,
    FProduct       TEXT,
    Mat            TEXT COLLATE SQLSERVER_CI,
    Thick          DECIMAL(10,2),
    Finish         TEXT,
    FBuff          TEXT,
    MatKind        TEXT,
    UnitQty        TEXT,
    UnfoldLen      REAL,
    UnfoldWid      REAL,
    packagingmoney REAL,
    Source         TEXT,
    UpdatedAt      DATETIME
);

-- Process descriptions; only a maintenance routine deletes from it.
CREATE TABLE WbnProDes (
    id           INTEGER PRIMARY KEY,
    FDescription TEXT
);

-- Parts as the part-query panel lists them, with the names Config.ini
-- [EXPORTDATA] FieldName reads.
CREATE VIEW VwPartInfoForCAD AS
SELECT PartNo, PartName, PartSpec, CustNo, CustVer, FCustomer, FProduct, Mat, Thick, Finish, FBuff, UnitQty,
       UnfoldLen, UnfoldWid, FCustomer AS CustomerNo, CustNo AS CustPartNo, FProduct AS ProductName,
       PartSpec AS FMatSpec, MatKind
FROM TbPartLibrary;

-- Every known part for the lookup: drawings (CAD), bill-of-material rows
-- (BOM) and the part library (料号库). RelaField is the part number whose
-- steps VwPartProc holds. The columns after it are those of a frame's title
-- block (the frame dialog's import reads them): PartName is the product and
-- FBuff the finish in every branch.
CREATE VIEW VwCadPartList AS
SELECT ComponentNo, ComponentName, CustNo, CustVer, FMatSpec AS PartSpec, Mat, Thick,
       coalesce(nullif(Finish, ''), FBuff) AS Finish, FBuff, UnitQty,
       FCustomer, coalesce(nullif(FProduct, ''), PartName) AS FProduct, 'CAD' AS Way, ComponentNo AS RelaField,
       PartName, PartNo, ComponentVer, EngUser, EngDate, UnfoldLen, UnfoldWid, MATKIND, BENDQTY, HoleQty, MaxLen,
       FMatSpec
FROM TbComponentInfo
UNION ALL
SELECT PartNo, PartName, CustNo, CustVer, '', Mat, Thick, Finish, Finish, UnitQty,
       '', '', 'BOM', PartNo,
       '', PartNo, PartVer, CreateMan, CreateDate, UnfoldLen, UnfoldWid, '', '', '', '', ''
FROM TbBOMList
UNION ALL
SELECT PartNo, PartName, CustNo, CustVer, PartSpec, Mat, Thick, Finish, coalesce(nullif(FBuff, ''), Finish), UnitQty,
       FCustomer, FProduct, '料号库', PartNo,
       FProduct, PartNo, CustVer, '', '', UnfoldLen, UnfoldWid, MatKind, '', '', '', PartSpec
FROM TbPartLibrary;

-- The steps of a part with their times.
CREATE VIEW VwPartProc AS
SELECT PartNo, Procedureid, ProcedureIndex, ProcedureKind, ProcedureText, ProcMachine, FPrepTime, FSingTime,
       FBendQty, FNote, FQty, FUnit, FUnit AS UnitCode, ProcCode, FPrepTime AS ProcLeadTime,
       FSingTime AS ProcCycleTime, ProcMachine AS MachineCode
FROM TbProcedure;

-- Standard processes with the machines that run them.
CREATE VIEW VwStdProc AS
SELECT s.ProcedureKind, s.KindIndex AS Kindindex, s.ProcedureText, s.TextIndex AS Textindex,
       m.MachineCode, m.MachineIndex AS Machineindex, s.ProcCode, s.UnitCode
FROM TbStdProc s
LEFT JOIN TbProcMachine m ON m.ProcedureKind = s.ProcedureKind AND m.ProcedureText = s.ProcedureText;

-- The steps a process set copies, with the standard codes where the step has none.
CREATE VIEW VwProcMating AS
SELECT p.PartNo AS PartID, p.ProcedureIndex, p.ProcedureKind, p.ProcedureText,
       ifnull(p.FUnit, s.UnitCode) AS UnitCode, ifnull(p.ProcCode, s.ProcCode) AS ProcCode
FROM TbProcedure p
LEFT JOIN TbStdProc s ON s.ProcedureKind = p.ProcedureKind AND s.ProcedureText = p.ProcedureText;

-- Materials, thicknesses and finishes of the part library.
CREATE VIEW VwPartLibraryLite AS
SELECT Finish, Mat, packagingmoney, Thick FROM TbPartLibrary;
