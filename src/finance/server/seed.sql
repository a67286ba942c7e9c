-- Finance seed rows.

-- Excel import map of the cash coupons. The issuing store is given by name, the handler by name.
INSERT INTO ExcelInsertList (TableName, LCaption, LField, LExcel, msgflag, LType, LNote, PX, ZDCodeFlag) VALUES
('CashCouponInfo', '代金券号', 'DjCode', '', 0, 0, '必填；修改模式按代金券号找到代金券', 1, 0),
('CashCouponInfo', '金额', 'Moneys', '', 0, 2, '', 2, 0),
('CashCouponInfo', '发布日期', 'FabuDate', '', 0, 3, '', 3, 0),
('CashCouponInfo', '开始日期', 'BeginDate', '', 0, 3, '不填为导入当天', 4, 0),
('CashCouponInfo', '结束日期', 'EndDate', '', 0, 3, '不填为一年后', 5, 0),
('CashCouponInfo', '发布部门', 'DepartID', '', 0, 0, '部门名称', 6, 0),
('CashCouponInfo', '经手人', 'JsrMan', '', 0, 4, '填写员工姓名', 7, 0),
('CashCouponInfo', '备注', 'Notes', '', 0, 0, '', 8, 0);
