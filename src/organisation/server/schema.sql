-- Organisation and staff: departments and stores, staff records, operator
-- accounts, scope lists, business partners, work plans, overtime and leave.

-- Departments and stores, one tree. DepartFlag 0 marks a store. Paths holds the
-- chain of ids from the root down to the department itself, each id followed by
-- a comma and the whole text beginning with one (",7,12,15,"); it is written once
-- when the department is created.
CREATE TABLE Department (
    DepartID {id},
    DepartCode {text},
    DepartName {text},
    PersonFZR {text},
    Telephone {text},
    DepartFlag INTEGER NOT NULL DEFAULT 0,
    ParentID INTEGER,
    Paths {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_Department_ParentID ON Department (ParentID);
-- The stores, staff and operators by name: a list sorted by a name read from them reads its rows
-- name by name (core/lists/ListModel.h, NameSource).
CREATE INDEX ix_Department_Name ON Department (DepartName, DepartID);
-- A department code names one department.
CREATE UNIQUE INDEX ux_Department_DepartCode ON Department (DepartCode);

-- Staff records. C_code is the staff code and also the operator id.
-- UserClass bits: 1 driver, 2 salesman, 4 finance, 8 information staff, 16 other.
-- FlagInt bit 1: the person is a system operator (has a Z_sys_user row).
-- I_signed: 1 on duty, 0 stopped. msgflag: selection mark of the SMS dialog.
CREATE TABLE DepartPeson (
    C_code {text} NOT NULL PRIMARY KEY,
    DepartID INTEGER,
    C_name {text},
    C_sex {text},
    jiguan {text},
    DT_birthday {date},
    nl INTEGER,
    C_sfnumber {text},
    C_addtel {text},
    qtdianhua {text},
    C_commail {text},
    C_comyb {text},
    QQ {text},
    weixin {text},
    Xueli {text},
    beyexuexiao {text},
    C_adder {text},
    C_duty INTEGER,
    C_dutyS INTEGER,
    OnWorkDate {date},
    OffWorkDate {date},
    BasicSalary {money},
    OntherM {money},
    ywtc {money},
    C_sremark {text},
    I_signed INTEGER NOT NULL DEFAULT 0,
    UserClass INTEGER NOT NULL DEFAULT 0,
    TichengFlag INTEGER NOT NULL DEFAULT 0,
    FlagInt INTEGER NOT NULL DEFAULT 0,
    JszCode {text},
    linzhengrq {date},
    daoqirq {date},
    ShijiJialin {text},
    zhunjiachexing {text},
    fazhengjiguan {text},
    jianshiqingk {text},
    Jiashiticheng {money},
    DayMoney {money},
    msgflag INTEGER NOT NULL DEFAULT 0,
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_DepartPeson_DepartID ON DepartPeson (DepartID);
CREATE INDEX ix_DepartPeson_Name ON DepartPeson (C_name, C_code);

-- Operator accounts, one per staff member marked as system operator.
-- pwd holds a password hash string, never the password itself.
CREATE TABLE Z_sys_user (
    C_userid {text} NOT NULL PRIMARY KEY,
    C_username {text},
    pwd {text},
    C_deptid INTEGER
);
CREATE INDEX ix_Z_sys_user_Name ON Z_sys_user (C_username, C_userid);

-- Scope lists. Typeflag 0: the stores an operator may see (C_code a staff code;
-- an operator without rows sees every store). Typeflag 1: the stores a cash
-- coupon may be used in (C_code a coupon number).
CREATE TABLE DataGuanxia (
    C_code {text} NOT NULL,
    DepartID INTEGER NOT NULL,
    Typeflag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_DataGuanxia_C_code_Typeflag ON DataGuanxia (C_code, Typeflag);

-- Partner categories, one tree (ParentID 0 for a top-level category).
CREATE TABLE TYClient (
    TypeID {id},
    TypeName {text},
    ParentID INTEGER,
    RowVersion INTEGER NOT NULL DEFAULT 0
);

-- Business partners. LeixingFlag: 0 supplier, 1 store, 2 insurer,
-- 3 maintenance company, 4 filling or charging station, 5 vehicle
-- administration office, 6 other (-1 when saved without a type).
CREATE TABLE ClientInfo (
    ClientID {id},
    TypeID INTEGER,
    ClientCode {text},
    ClientName {text},
    Connector {text},
    TelePhone {text},
    MobilePhone {text},
    Fax {text},
    Address {text},
    Email {text},
    LeixingFlag INTEGER,
    KaihuBank {text},
    KaihuBankCode {text},
    XyMoneys {money},
    Chaoqi {money},
    Notes {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_ClientInfo_ClientCode ON ClientInfo (ClientCode);
CREATE UNIQUE INDEX ux_ClientInfo_ClientName ON ClientInfo (ClientName);
CREATE INDEX ix_ClientInfo_TypeID ON ClientInfo (TypeID);
CREATE INDEX ix_ClientInfo_LeixingFlag ON ClientInfo (LeixingFlag);

-- Work plans. DanjuFlag bits: 1 printed, 2 approved.
CREATE TABLE Workplan (
    Recnum {id},
    JihuaCode {text},
    PlanDate {datetime},
    JihuaType INTEGER,
    MailTile {text},
    BeginDate {datetime},
    EndDate {datetime},
    DepartID INTEGER,
    ZherenMan {text},
    Notes {text},
    InputMan {text},
    ResultFlag INTEGER,
    ResultNote {text},
    SjWanchengDate {date},
    DanjuFlag INTEGER NOT NULL DEFAULT 0,
    CheckMan {text},
    CheckDate {datetime},
    PrintMan {text},
    PrintDate {datetime},
    PrintNum INTEGER,
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_Workplan_JihuaCode ON Workplan (JihuaCode);
CREATE INDEX ix_Workplan_PlanDate ON Workplan (PlanDate);
CREATE INDEX ix_Workplan_DepartID ON Workplan (DepartID);

-- Overtime and leave records. InoutType: 0 overtime, 1 leave.
-- DanjuFlag bits: 1 printed, 2 approved.
CREATE TABLE WorkKaohe (
    Recnum {id},
    Danhao {text},
    InoutType INTEGER NOT NULL DEFAULT 0,
    DanDate {datetime},
    WorkDayType INTEGER,
    WorkTimeDuan INTEGER,
    C_code {text},
    DepartID INTEGER,
    BeginDate {datetime},
    EndDate {datetime},
    HourAmount {money},
    BuZhuMoneys {money},
    KouMoneys {money},
    Notes {text},
    InputMan {text},
    DanjuFlag INTEGER NOT NULL DEFAULT 0,
    CheckMan {text},
    CheckDate {datetime},
    PrintMan {text},
    PrintDate {datetime},
    PrintNum INTEGER,
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_WorkKaohe_Danhao ON WorkKaohe (Danhao);
CREATE INDEX ix_WorkKaohe_DanDate ON WorkKaohe (DanDate);
CREATE INDEX ix_WorkKaohe_C_code ON WorkKaohe (C_code);
CREATE INDEX ix_WorkKaohe_DepartID ON WorkKaohe (DepartID);
