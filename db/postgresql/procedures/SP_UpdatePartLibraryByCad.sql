-- SP_UpdatePartLibraryByCad(ComponentNo) -> (OutFlag, OutMsg)
-- Copies a drawing's title-block data (its TbComponentInfo record; the
-- newest one when there are several) into the part library, adding the part
-- or updating it; the library's price (packagingmoney) is kept. A drawing
-- written from its title block has its finish in FBuff and its product in
-- PartName only: they stand for Finish and FProduct when those are empty.
-- OutFlag 0 with an empty OutMsg, or OutFlag 1 with the reason.
CREATE FUNCTION SP_UpdatePartLibraryByCad(ComponentNo text, OUT OutFlag integer, OUT OutMsg text)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    drawing text := SP_UpdatePartLibraryByCad.ComponentNo;
    changed integer;
BEGIN
    INSERT INTO TbPartLibrary (PartNo, PartName, PartSpec, CustNo, CustVer, FCustomer, FProduct, Mat, Thick, Finish,
                               FBuff, MatKind, UnitQty, UnfoldLen, UnfoldWid, Source, UpdatedAt)
    SELECT c.ComponentNo, c.ComponentName, c.FMatSpec, c.CustNo, c.CustVer, c.FCustomer,
           coalesce(nullif(c.FProduct, ''), c.PartName), c.Mat, c.Thick, coalesce(nullif(c.Finish, ''), c.FBuff),
           c.FBuff, c.MATKIND, c.UnitQty, c.UnfoldLen, c.UnfoldWid, 'CAD', localtimestamp(0)
    FROM TbComponentInfo c
    WHERE c.ComponentNo = drawing::citext AND trim(coalesce(c.Mat, '')) <> ''
    ORDER BY c.ComponentID DESC
    LIMIT 1
    ON CONFLICT (PartNo) DO UPDATE SET
        PartName = excluded.PartName, PartSpec = excluded.PartSpec, CustNo = excluded.CustNo,
        CustVer = excluded.CustVer, FCustomer = excluded.FCustomer, FProduct = excluded.FProduct,
        Mat = excluded.Mat, Thick = excluded.Thick, Finish = excluded.Finish, FBuff = excluded.FBuff,
        MatKind = excluded.MatKind, UnitQty = excluded.UnitQty, UnfoldLen = excluded.UnfoldLen, UnfoldWid = excluded.UnfoldWid,
        Source = excluded.Source, UpdatedAt = excluded.UpdatedAt;
    GET DIAGNOSTICS changed = ROW_COUNT;
    IF changed > 0 THEN
        OutFlag := 0;
        OutMsg := '';
    ELSIF NOT EXISTS (SELECT 1 FROM TbComponentInfo c WHERE c.ComponentNo = drawing::citext) THEN
        OutFlag := 1;
        OutMsg := '图号' || drawing || '没有图框数据';
    ELSE
        OutFlag := 1;
        OutMsg := '图号' || drawing || '的材质为空';
    END IF;
END
$$;
