-- SP_UpdatePartLibraryByCad @ComponentNo
-- Copies a drawing's title-block data (its TbComponentInfo record; the
-- newest one when there are several) into the part library, adding the part
-- or updating it; the library's price (packagingmoney) is kept. A drawing
-- written from its title block has its finish in FBuff and its product in
-- PartName only: they stand for Finish and FProduct when those are empty.
-- Result: OutFlag 0 with an empty OutMsg, or OutFlag 1 with the reason.
INSERT INTO TbPartLibrary (PartNo, PartName, PartSpec, CustNo, CustVer, FCustomer, FProduct, Mat, Thick, Finish,
                           FBuff, MatKind, UnitQty, UnfoldLen, UnfoldWid, Source, UpdatedAt)
SELECT ComponentNo, ComponentName, FMatSpec, CustNo, CustVer, FCustomer, ifnull(nullif(FProduct, ''), PartName), Mat,
       Thick, ifnull(nullif(Finish, ''), FBuff), FBuff, MATKIND, UnitQty, UnfoldLen, UnfoldWid, 'CAD', datetime('now')
FROM TbComponentInfo
WHERE ComponentNo = @ComponentNo AND trim(ifnull(Mat, '')) <> ''
ORDER BY ComponentID DESC
LIMIT 1
ON CONFLICT (PartNo) DO UPDATE SET
    PartName = excluded.PartName, PartSpec = excluded.PartSpec, CustNo = excluded.CustNo,
    CustVer = excluded.CustVer, FCustomer = excluded.FCustomer, FProduct = excluded.FProduct,
    Mat = excluded.Mat, Thick = excluded.Thick, Finish = excluded.Finish, FBuff = excluded.FBuff,
    MatKind = excluded.MatKind, UnitQty = excluded.UnitQty, UnfoldLen = excluded.UnfoldLen, UnfoldWid = excluded.UnfoldWid,
    Source = excluded.Source, UpdatedAt = excluded.UpdatedAt;

SELECT CASE WHEN changes() > 0 THEN 0 ELSE 1 END AS OutFlag,
       CASE
           WHEN changes() > 0 THEN ''
           WHEN NOT EXISTS (SELECT 1 FROM TbComponentInfo WHERE ComponentNo = @ComponentNo)
               THEN '图号' || @ComponentNo || '没有图框数据'
           ELSE '图号' || @ComponentNo || '的材质为空'
       END AS OutMsg;
