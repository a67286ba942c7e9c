-- Customers and communication: customer records with balances and points, the
-- points and balance ledger, customer types and gifts, return visits, the
-- blacklist, complaints, the SMS queue and the incoming calls.

-- Customers. CustomFlag bits: 1 stopped, 2 blacklisted (a mark only).
-- DanJifen and DanMoneys are the current points and prepaid balance; they only
-- change by increments, together with a CustomInfo_Xf row.
-- msgflag: selection mark of the SMS dialog, never written by the client.
CREATE TABLE CustomInfo (
    CustomID {id},
    CustomCode {text},
    CustomName {text},
    CustomType INTEGER,
    CustomSex {text},
    CustomTel {text},
    CustomByTel {text},
    CustomAdder {text},
    DepartID INTEGER,
    QQ {text},
    Weixin {text},
    Email {text},
    Zhengjian {text},
    ZhengjianCode {text},
    BirthDate {date},
    CustomGs {text},
    Faren {text},
    GSRegCode {text},
    Zhucezhijin {text},
    GSChuZhenCode {text},
    GSBankInfo {text},
    GSAdder {text},
    JszCode {text},
    DanbaoRen {text},
    DanbaoSex {text},
    DanbaoTel {text},
    DanbaoAdder {text},
    DanbaoZJ {text},
    DanbaoGs {text},
    DanbaoZJCode {text},
    DisCount {money},
    InitJifen {money},
    DanJifen {money},
    InitMoneys {money},
    DanMoneys {money},
    CustomFlag INTEGER NOT NULL DEFAULT 0,
    Notes {text},
    msgflag INTEGER NOT NULL DEFAULT 0,
    InputMan {text},
    InPutDate {datetime},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_CustomInfo_CustomCode ON CustomInfo (CustomCode);
CREATE INDEX ix_CustomInfo_CustomTel ON CustomInfo (CustomTel {leading_match});
CREATE INDEX ix_CustomInfo_CustomByTel ON CustomInfo (CustomByTel {leading_match});
CREATE INDEX ix_CustomInfo_DepartID ON CustomInfo (DepartID);
CREATE INDEX ix_CustomInfo_InPutDate ON CustomInfo (InPutDate);
-- The birthdays of the coming days (近期生日), one or two ranges of month and day.
CREATE INDEX ix_CustomInfo_BirthMonthDay ON CustomInfo (MonthDay(BirthDate));

-- Customer types (TypeFlag 0) and gifts (TypeFlag 1). TypeDis: default
-- discount factor of a type, value in yuan of a gift. TypeJifen: points per
-- yuan spent of a type, points needed for one piece of a gift.
CREATE TABLE CustomInfo_Type (
    CustomType {id},
    TypeFlag INTEGER NOT NULL DEFAULT 0,
    TypeName {text},
    TypeDis {money},
    TypeJifen {money},
    TypeNote {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_CustomInfo_Type_TypeFlag_TypeName ON CustomInfo_Type (TypeFlag, TypeName);

-- Points and balance movements. XFtype: 0 rental consumption, 1 recharge or
-- withdrawal (also a balance offset), 2 points exchange, 3 points clearing.
-- Flags bit 1: entered in the customer record (opening balance or points, a
-- correction typed there), a movement of the balance without money received.
CREATE TABLE CustomInfo_Xf (
    XFRecnum {id},
    XFCode {text},
    XFtype INTEGER,
    CustomID INTEGER,
    XFDate {datetime},
    OldJifen {money},
    Jifen {money},
    OldCzMoneys {money},
    CzMoneys {money},
    DhGoodsName {text},
    DhNumber INTEGER,
    DepartID INTEGER,
    JsrMan {text},
    Notes {text},
    InputMan {text},
    Inputdate {datetime},
    PrintNum INTEGER,
    PrintMan {text},
    PrintDate {datetime},
    Flags INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_CustomInfo_Xf_XFCode ON CustomInfo_Xf (XFCode);
CREATE INDEX ix_CustomInfo_Xf_CustomID ON CustomInfo_Xf (CustomID);
CREATE INDEX ix_CustomInfo_Xf_XFDate ON CustomInfo_Xf (XFDate);

-- Return visits. HuifangFlag: 0 visit of an order (ZhuRecNum the order's
-- FixNum, Dancode its number), 1 visit of a customer.
CREATE TABLE CustomInfo_Hf (
    Recnum {id},
    HuifangFlag INTEGER NOT NULL DEFAULT 0,
    ZhuRecNum INTEGER,
    CustomID INTEGER,
    Dancode {text},
    HuifangDate {datetime},
    HuifangMan {text},
    HuifangEnd {text},
    YewuHuifangResult {text},
    HuifangNote1 {text},
    HuifangNote2 {text},
    HuifangNote3 {text},
    Notes {text}
);
CREATE INDEX ix_CustomInfo_Hf_ZhuRecNum ON CustomInfo_Hf (ZhuRecNum);
CREATE INDEX ix_CustomInfo_Hf_CustomID ON CustomInfo_Hf (CustomID);
CREATE INDEX ix_CustomInfo_Hf_HuifangDate ON CustomInfo_Hf (HuifangDate);

-- Blacklist entries, keyed on the identity document number. CustomID is the
-- entry's own key, not a customer id. A name and number pair is entered once.
-- ZhengjianKey is the number as the look-up compares it (trimmed, letters in
-- upper case), written with the number by every writer.
CREATE TABLE CustomInfo_Hmd (
    CustomID {id},
    CustomName {text},
    ZhengjianCode {text},
    ZhengjianKey {text},
    FabuMan {text},
    FabuDate {datetime},
    Notes {text},
    InputMan {text},
    InputDate {datetime},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_CustomInfo_Hmd_ZhengjianCode_CustomName ON CustomInfo_Hmd (ZhengjianCode, CustomName);
CREATE INDEX ix_CustomInfo_Hmd_FabuDate ON CustomInfo_Hmd (FabuDate);
CREATE INDEX ix_CustomInfo_Hmd_ZhengjianKey ON CustomInfo_Hmd (ZhengjianKey);

-- Complaints. A complaint is unhandled while ChuliDate is NULL.
-- ChuliFangan: 0 penalty, 1 reward, 2 other.
CREATE TABLE Tscl (
    TsRecnum {id},
    Tscode {text},
    FixCode {text},
    TsDate {datetime},
    TsMan {text},
    TsTel {text},
    TsNote {text},
    BToushuMan {text},
    ZDMan {text},
    DepartID INTEGER,
    ChuliMan {text},
    ChuliDate {datetime},
    ChuliFangan INTEGER,
    ChuliMoney {money},
    ChuliNote {text},
    PrintMan {text},
    PrintNum INTEGER,
    PrintDate {datetime},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_Tscl_Tscode ON Tscl (Tscode);
CREATE INDEX ix_Tscl_TsDate ON Tscl (TsDate);
CREATE INDEX ix_Tscl_FixCode ON Tscl (FixCode);

-- SMS queue. A row is unsent while fsrq is NULL; delivery outside the program
-- sets fsrq and FsFlag 1. dxlx is the message kind (NULL for a message typed
-- by hand); bh is the number the manual editor gives a row.
CREATE TABLE dx (
    Recnum {id},
    bh INTEGER,
    czy {text},
    tjrq {datetime},
    haoma {text},
    nr {text},
    dxlx INTEGER,
    YewuCode {text},
    fsrq {datetime},
    FsFlag INTEGER NOT NULL DEFAULT 0,
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_dx_bh ON dx (bh);
CREATE INDEX ix_dx_tjrq ON dx (tjrq);
CREATE INDEX ix_dx_fsrq ON dx (fsrq);
CREATE INDEX ix_dx_YewuCode ON dx (YewuCode);

-- Incoming calls, written by the call capture outside the program. FixCode is
-- the number of the document the call led to.
CREATE TABLE RepInfo_TelReced (
    ComeID {id},
    TelDate {datetime},
    TelCode {text},
    ZdMan {text},
    FixCode {text}
);
CREATE INDEX ix_RepInfo_TelReced_TelDate ON RepInfo_TelReced (TelDate);
CREATE INDEX ix_RepInfo_TelReced_TelCode ON RepInfo_TelReced (TelCode);
CREATE INDEX ix_RepInfo_TelReced_FixCode ON RepInfo_TelReced (FixCode);
