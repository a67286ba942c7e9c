-- Application core: settings, company header, switches, rights, operation log,
-- numbering series, permitted computers, dictionary, regions, accounts,
-- pictures, Excel import maps and report templates.

-- The one settings row (Infocode 1). MasterPwdHash: the Argon2id hash of the
-- ADMIN master password, kept here so that every workstation checks the same
-- one and no workstation's own files can replace it; empty (no master password)
-- until the administrator sets one.
CREATE TABLE SysSetInfo (
    Infocode INTEGER NOT NULL PRIMARY KEY,
    SoftName {text},
    SoftVision VARCHAR(20),
    DatabaseDate {text},
    Yjtsflag INTEGER NOT NULL DEFAULT 0,
    TonggaoInfo {text},
    GpsCode {text},
    GpsType INTEGER NOT NULL DEFAULT 0,
    GpsuserName {text},
    GpsPwr {text},
    DayFlag INTEGER NOT NULL DEFAULT 0,
    Day1 INTEGER,
    Day2 INTEGER,
    PenFen1 {money},
    PenFen2 {money},
    PenFen3 {money},
    PenFen4 {money},
    PenFen5 {money},
    HfFee1 {money},
    HfFee2 {money},
    HfFee3 {money},
    HfFee4 {money},
    HfFee5 {money},
    YuyueDx {text},
    YuyueQxoDx {text},
    ZulinUserDx {text},
    ZulinSjDx {text},
    ZulinJieSDx {text},
    ZulinKehuDx {text},
    ZulinJifenDx {text},
    ZulinTixianDx {text},
    ZulinPensonDx {text},
    GuakaoYewuDx {text},
    GuakaoJiesuanDx {text},
    DxCode {text},
    DxPwr {text},
    DxQianzui {text},
    DxHouzui {text},
    Dxqiyong INTEGER NOT NULL DEFAULT 0,
    Dxshengyu INTEGER,
    MasterPwdHash {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);

-- Company header; the row with userID '9999' is the one the system reads and edits.
CREATE TABLE sysinfo (
    userID VARCHAR(20) NOT NULL PRIMARY KEY,
    SoftName VARCHAR(50),
    COMname VARCHAR(80),
    LXpen VARCHAR(50),
    tel VARCHAR(50),
    adder VARCHAR(80),
    CZnum VARCHAR(20),
    YBnum VARCHAR(6),
    Email VARCHAR(50),
    ZYinfo VARCHAR(50),
    DxCode {text},
    DxPwr {text},
    DxQianzui {text},
    DxHouzui {text},
    Dxqiyong INTEGER NOT NULL DEFAULT 0,
    RowVersion INTEGER NOT NULL DEFAULT 0
);

-- Numbered switches; numbers run 1, 2, 3 ... without gaps.
CREATE TABLE Sysbase (
    SysID INTEGER NOT NULL PRIMARY KEY,
    Name {text},
    ValueInt INTEGER NOT NULL DEFAULT 0,
    Note {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);

-- Rights tree: module, menu feature and action nodes. Paths is the chain of
-- ids from the module down, each between commas (',200000,200100,200102,'),
-- so its length orders the nodes by depth.
CREATE TABLE PowerQX (
    PowerId INTEGER NOT NULL PRIMARY KEY,
    PowerName {text},
    ParentPowerID INTEGER,
    Paths {text},
    PowerFlag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_PowerQX_ParentPowerID ON PowerQX (ParentPowerID);

-- Rights granted to operators, one row per node of the tree.
CREATE TABLE UserPower (
    UserID {text} NOT NULL,
    PowerID INTEGER NOT NULL,
    PRIMARY KEY (UserID, PowerID)
);
CREATE INDEX ix_UserPower_PowerID ON UserPower (PowerID);

-- Operation log. dt_date is written by the log routine with the server's time.
CREATE TABLE z_sys_log (
    i_id {id},
    dt_date {datetime},
    c_userid {text},
    c_menu {text},
    c_remarks {text},
    c_yylb {text}
);
CREATE INDEX ix_z_sys_log_dt_date ON z_sys_log (dt_date);
CREATE INDEX ix_z_sys_log_c_userid_dt_date ON z_sys_log (c_userid, dt_date);
CREATE INDEX ix_z_sys_log_c_yylb_dt_date ON z_sys_log (c_yylb, dt_date);

-- Document numbering series.
CREATE TABLE SetXuhaoNo (
    XuNo INTEGER NOT NULL PRIMARY KEY,
    XuName VARCHAR(18),
    Flag INTEGER NOT NULL DEFAULT 0,
    CurrNo INTEGER,
    MinNo INTEGER,
    MaxNo INTEGER,
    Qianzui VARCHAR(10)
);

-- Computers permitted to run the program.
CREATE TABLE UserSysOk (
    SyRecnum {id},
    Zhongduan VARCHAR(40),
    IP VARCHAR(40),
    UserList VARCHAR(40),
    Notes VARCHAR(40),
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_UserSysOk_Zhongduan ON UserSysOk (Zhongduan);

-- Feedback rows sent from the feedback form.
CREATE TABLE UserFeedback (
    SyRecnum {id},
    ClientName VARCHAR(80),
    Lianxiren VARCHAR(50),
    TelePhone VARCHAR(50),
    QQ VARCHAR(20),
    Notes {text}
);

-- Data dictionary: the numbered lists and their values. ValueOrder is both
-- the place of a value in its list and its number; records store either the
-- number or the text. ValueFlags 3 marks values added in the editor.
-- LastValueOrder is the largest number the editor has issued in the list, so
-- the number of a deleted value is never issued again.
CREATE TABLE SBItem (
    ItemID INTEGER NOT NULL PRIMARY KEY,
    ItemName {text},
    LastValueOrder INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE SBItemValue (
    ItemID INTEGER NOT NULL,
    SBValues {text},
    ValueOrder INTEGER NOT NULL,
    ValueFlags INTEGER NOT NULL DEFAULT 0,
    RowVersion INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (ItemID, ValueOrder)
);

-- Region tree for addresses. Paths: ',3,17,' from the top region down.
CREATE TABLE Diqu (
    AddID {id},
    AddCode {text},
    AddName {text},
    ParentID INTEGER,
    Paths {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_Diqu_ParentID ON Diqu (ParentID);

-- Account categories (ParentID 0 at the top; TypeFlag 2 cash, 3 bank) and
-- the cash and bank accounts (KemuFlag 2 cash, 3 bank). Code and name are
-- each unique among the accounts of one kind.
CREATE TABLE CanshuMulu (
    TypeID {id},
    TypeName {text},
    ParentID INTEGER NOT NULL DEFAULT 0,
    TypeFlag INTEGER NOT NULL DEFAULT 0,
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE CanshuInit (
    KemuID {id},
    TypeID INTEGER,
    KemuFlag INTEGER NOT NULL DEFAULT 0,
    KemuCode {text},
    KemuName {text},
    Notes {text},
    InitMoney {money},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_CanshuInit_TypeID_KemuCode ON CanshuInit (TypeID, KemuCode);
CREATE UNIQUE INDEX ux_CanshuInit_KemuFlag_KemuCode ON CanshuInit (KemuFlag, KemuCode);
CREATE UNIQUE INDEX ux_CanshuInit_KemuFlag_KemuName ON CanshuInit (KemuFlag, KemuName);

-- Pictures. Flag is the owner kind; FixNum the owner's id within that kind.
CREATE TABLE ImgDataInfo (
    ImgRecNum {id},
    FixNum INTEGER NOT NULL,
    Flag INTEGER NOT NULL DEFAULT 0,
    PrcImge {blob}
);
CREATE INDEX ix_ImgDataInfo_FixNum_Flag ON ImgDataInfo (FixNum, Flag);

-- Excel import column maps, one row per importable field of a target table.
-- LField is the column of the target table that the field is written to.
-- LType: 0 text, 1 number, 2 money, 3 date, 4 staff, 5 service staff,
-- 6 document number. ZDCodeFlag > 0 on a table whose rows carry a document
-- number that may already exist.
CREATE TABLE ExcelInsertList (
    LRecnum {id},
    TableName {text} NOT NULL,
    LCaption {text},
    LField {text},
    LExcel {text},
    msgflag INTEGER NOT NULL DEFAULT 0,
    LType INTEGER,
    LNote {text},
    PX INTEGER,
    ZDCodeFlag INTEGER,
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_ExcelInsertList_TableName_PX ON ExcelInsertList (TableName, PX);

-- Report template register: one row per template file of the Report folder.
CREATE TABLE ReportSet (
    ReportName {text} NOT NULL PRIMARY KEY,
    ReportGao {money},
    PxFlag INTEGER,
    EditDate {datetime}
);
