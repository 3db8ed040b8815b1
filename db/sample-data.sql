-- Sample data of the shop database: enough for every list of the plug-in's
-- dialogs and a few parts to look up.

-- The material kinds are those the title block ticks (MATKIND and its boxes
-- J, A, P, B, Z, C), in the order of Config.ini [DIAFRAME] TYPE.
INSERT INTO TbParameters (KeyName, keyValue, KeyOrder) VALUES
    ('BOM_MatKind', '钣金', 1), ('BOM_MatKind', '机加', 2), ('BOM_MatKind', '装配', 3),
    ('BOM_MatKind', '外购', 4), ('BOM_MatKind', '包材', 5), ('BOM_MatKind', '工艺', 6);

INSERT INTO TbStdProc (ProcedureKind, KindIndex, ProcedureText, TextIndex, ProcCode, UnitCode) VALUES
    ('下料', 1, '激光切割', 1, 'XL01', '米'),
    ('下料', 1, '剪板', 2, 'XL02', '刀'),
    ('冲压', 2, '数控冲孔', 1, 'CY01', '孔'),
    ('冲压', 2, '模具冲压', 2, 'CY02', '次'),
    ('折弯', 3, '数控折弯', 1, 'ZW01', '刀'),
    ('焊接', 4, '氩弧焊', 1, 'HJ01', '米'),
    ('焊接', 4, '点焊', 2, 'HJ02', '点'),
    ('攻丝', 5, '攻丝', 1, 'GS01', '孔'),
    ('压铆', 6, '压铆螺母', 1, 'YM01', '个'),
    ('表面处理', 7, '喷粉', 1, 'BM01', '件'),
    ('表面处理', 7, '镀锌', 2, 'BM02', '件'),
    ('包装', NULL, '装箱', NULL, 'BZ01', '件');

INSERT INTO TbProcMachine (ProcedureKind, ProcedureText, MachineCode, MachineIndex) VALUES
    ('下料', '激光切割', '光纤激光机3015', 1),
    ('下料', '激光切割', 'LASER-2', 2),
    ('下料', '剪板', '剪板机', 1),
    ('冲压', '数控冲孔', '数控转塔冲床', 1),
    ('折弯', '数控折弯', '折弯机100T', 1),
    ('折弯', '数控折弯', '折弯机200T', 2),
    ('焊接', '氩弧焊', '氩弧焊机', 1),
    ('焊接', '点焊', '点焊机', 1),
    ('攻丝', '攻丝', '攻丝机', 1),
    ('压铆', '压铆螺母', '压铆机', 1),
    ('表面处理', '喷粉', '喷粉线', 1);

INSERT INTO TbProcNote (FProc, FNote) VALUES
    ('激光切割', '去毛刺'), ('激光切割', '保护膜朝上'),
    ('数控折弯', '注意折弯方向'), ('氩弧焊', '焊缝打磨平整'),
    ('喷粉', '颜色按客户要求'), ('攻丝', '螺纹通止规检验');

-- Process sets copy the steps of these template parts.
INSERT INTO TbPartProcessMatching (SetName, DisplayOrder, PartID) VALUES
    ('钣金标准件', 1, 'SET-SHEET'), ('焊接组件', 2, 'SET-WELD'), ('仅下料', NULL, 'SET-CUT');

INSERT INTO TbProcedure (PartNo, ProcedureIndex, ProcedureKind, ProcedureText, ProcMachine, FPrepTime, FSingTime,
                         FBendQty, FQty, FUnit, FNote, ProcCode) VALUES
    ('SET-SHEET', 1, '下料', '激光切割', '光纤激光机3015', '10', '2', '', '', '米', '', 'XL01'),
    ('SET-SHEET', 2, '折弯', '数控折弯', '折弯机100T', '15', '1', '', '', '刀', '', 'ZW01'),
    ('SET-SHEET', 3, '表面处理', '喷粉', '喷粉线', '0', '3', '', '', '件', '', 'BM01'),
    ('SET-WELD', 1, '焊接', '氩弧焊', '氩弧焊机', '20', '8', '', '', '米', '', 'HJ01'),
    ('SET-WELD', 2, '表面处理', '喷粉', '喷粉线', '0', '3', '', '', '件', '', 'BM01'),
    ('SET-CUT', 1, '下料', '激光切割', '光纤激光机3015', '10', '2', '', '', '米', '', 'XL01'),
    ('QEV-1001', 1, '下料', '激光切割', '光纤激光机3015', '10', '1.5', '', '1', '米', '', 'XL01'),
    ('QEV-1001', 2, '折弯', '数控折弯', '折弯机100T', '15', '0.5', '4', '1', '刀', '', 'ZW01');

INSERT INTO Tb_QDZProc (FName, fnameindex) VALUES
    ('下料', 1), ('冲孔', 2), ('折弯', 3), ('焊接', 4), ('打磨', 5), ('喷粉', 6), ('检验', NULL);

-- A part's finish is in Finish and, as a title block gives it, in FBuff; its
-- product in FProduct.
INSERT INTO TbPartLibrary (PartNo, PartName, PartSpec, CustNo, CustVer, FCustomer, FProduct, Mat, Thick, Finish,
                           FBuff, MatKind, UnitQty, UnfoldLen, UnfoldWid, packagingmoney, Source, UpdatedAt) VALUES
    ('P-10001', '安装支架', '120*80*2', 'C-2001', 'A', '华东机电', '控制柜', 'SPCC', 2, '喷粉', '喷粉', '钣金', '2', 240, 160, 1.2, 'ERP', '2024-01-10 08:00:00'),
    ('P-10002', '侧板', '600*400*1.5', 'C-2002', 'B', '华东机电', '控制柜', 'SPCC', 1.5, '喷粉', '喷粉', '钣金', '2', 680, 460, 3.5, 'ERP', '2024-01-10 08:00:00'),
    ('P-10003', '门板', '1800*600*1.5', 'C-2003', 'A', '华东机电', '控制柜', 'SECC', 1.5, '喷粉', '喷粉', '钣金', '1', 1900, 700, 6.0, 'ERP', '2024-01-12 08:00:00'),
    ('P-10004', '底座', '800*600*3', 'C-2004', 'A', '南方设备', '机箱', 'Q235', 3, '镀锌', '镀锌', '钣金', '1', 950, 750, 8.0, 'ERP', '2024-01-15 08:00:00'),
    ('P-10005', '铭牌', '80*40*1', 'C-2005', 'A', '南方设备', '机箱', 'SUS304', 1, '拉丝', '拉丝', '外购', '1', 80, 40, 0.5, 'ERP', '2024-02-01 08:00:00'),
    ('P-10006', '加强筋', '300*40*2', 'C-2006', 'C', '南方设备', '机箱', 'SUS304', 2, '', '', '钣金', '4', 380, 40, 0.8, 'ERP', '2024-02-01 08:00:00'),
    ('P-10007', '顶盖', '800*600*1.2', 'C-2007', 'A', '华东机电', '控制柜', 'AL5052', 1.2, '阳极氧化', '阳极氧化', '钣金', '1', 900, 700, 4.2, 'ERP', '2024-02-03 08:00:00');

INSERT INTO TbBOMList (Procedureid, PartNo, PartName, PartVer, CustNo, CustVer, CreateMan, CreateDate, UnitQty,
                       UnfoldLen, UnfoldWid, Mat, Thick, Finish) VALUES
    ('B-0001', 'P-10001', '安装支架', 'A', 'C-2001', 'A', '王工', '2024-01-10 09:30:00', '2', 240, 160, 'SPCC', 2, '喷粉'),
    ('B-0002', 'P-10004', '底座', 'A', 'C-2004', 'A', '李工', '2024-01-16 14:00:00', '1', 950, 750, 'Q235', 3, '镀锌');

INSERT INTO TbComponentInfo (ComponentNo, ComponentName, ComponentVer, PartNo, PartName, CustNo, CustVer, FCustomer,
                             FProduct, Mat, Thick, UnitQty, EngUser, EngDate, FBuff, Finish, UnfoldLen, UnfoldWid,
                             MATKIND, BENDQTY, HoleQty, MaxLen, FMatSpec, CheckState) VALUES
    ('QEV-1001', '安装支架', 'A', 'PRD-01', '控制柜', 'C-2001', 'A', '华东机电', '控制柜', 'SPCC', 2, '2', '张三',
     '2024/03/01', '喷粉', '喷粉', 240, 160, '钣金', '4', '6', '120', '120*80*2', '未审核');

INSERT INTO WbnProDes (id, FDescription) VALUES (101, '激光切割说明'), (102, '折弯说明');

INSERT INTO TbMaterial (PartNo, Step, PartIndex, Fcode, MatNo, MatName, MatVer, Qty, Fhole, ProcType) VALUES
    ('QEV-1001', 3, 1, '1', 'M6-NUT', '压铆螺母M6', '', '4', '', '外购'),
    ('QEV-1001', 3, 2, '2', 'P-10006', '加强筋', 'C', '2', '2', '钣金'),
    ('QEV-1001', 2, 1, '1', 'P-10005', '铭牌', 'A', '1', '', '外购');
