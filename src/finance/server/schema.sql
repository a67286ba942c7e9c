-- Finance: the money ledger, cash coupons, income and expense documents,
-- commission results and the invoice register.

-- The money ledger: one row per receipt or payment. Rows are only ever
-- inserted by the money dialogs; afterwards only the reconciliation and print
-- columns change. Refunds and reversals are further rows with negative amounts.
-- SyInout: 0 receipt, 1 payment. SyType: the business the row belongs to
-- (-3 affiliation payment, -2 long-term rent, -1 reservation deposit,
-- 0 rental rent, 1 customer recharge, 2 other income or expense,
-- 3 expense application, 4 reimbursement, 100 free entry, 200 transfer).
-- FixNum is the id of the business record (CarRepInfo.FixNum,
-- CustomInfo_Xf.XFRecnum or qtsk.SkRecnum by kind; -1 for free entries).
-- Each tender's account id is written together with its amount; the filled
-- tender amounts add up to SumMoneys.
-- InputDate is the time of entry: the writer binds the server's time on insert.
CREATE TABLE FinSyInfo (
    SyRecnum {id},
    DanJucode {text},
    SyInout INTEGER NOT NULL DEFAULT 0,
    SyType INTEGER NOT NULL,
    FixNum INTEGER,
    CarCode {text},
    CustomCode {text},
    UserName {text},
    DepartID INTEGER,
    ClientID INTEGER,
    SyMan {text},
    InputMan {text},
    InputDate {datetime},
    SyDate {datetime},
    Notes {text},
    SumMoneys {money},
    CashID INTEGER,
    CashMoney {money},
    BankID INTEGER,
    BankMoney {money},
    BankID2 INTEGER,
    BankMoney2 {money},
    BankID3 INTEGER,
    BankMoney3 {money},
    HYMoney {money},
    DJQCodeList {text},
    DJQMoney {money},
    OnthName {text},
    OnthMoney {money},
    ComeNote {text},
    DuizhangMan {text},
    DuizhangDate {datetime},
    msgflag INTEGER NOT NULL DEFAULT 0,
    PrintNum INTEGER,
    PrintMan {text},
    PrintDate {datetime},
    ClientKey {text},
    -- Raised by the database on every write of the row (db/RowVersion.h): a list's action finds a
    -- receipt changed since the list showed it.
    RowVersion INTEGER NOT NULL DEFAULT 0
);
-- The key the workstation made for the money action: a retry after a lost commit answer finds
-- the row instead of booking it twice.
CREATE UNIQUE INDEX ux_FinSyInfo_ClientKey ON FinSyInfo (ClientKey);
-- A customer's rows, found when the customer's code is renamed.
CREATE INDEX ix_FinSyInfo_CustomCode ON FinSyInfo (CustomCode);
-- Receipt and payment lists of one business, by ledger date (newest first).
CREATE INDEX ix_FinSyInfo_SyType_SyDate ON FinSyInfo (SyType, SyDate);
-- The detail list over every kind, ordered by ledger date and key, with the store filter and the
-- customer's name it searches: a name found in few rows is looked for along this index, without
-- reading the rows it passes.
CREATE INDEX ix_FinSyInfo_SyDate_SyRecnum ON FinSyInfo (SyDate, SyRecnum, DepartID, UserName);
CREATE INDEX ix_FinSyInfo_InputDate ON FinSyInfo (InputDate);
-- The summary reports: the ledger of a period by date with every column their figures sum (the
-- cash and bank tenders are the money that passed the drawer).
CREATE INDEX ix_FinSyInfo_SyDate_Summary ON FinSyInfo (SyDate, SyType, SyInout, DepartID, ComeNote, SumMoneys,
    DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3);
-- 营业总表 and 账务统计 by store: each store's ledger of a period as one range, with the columns
-- their figures sum, summed store after store without sorting the period's rows.
CREATE INDEX ix_FinSyInfo_Store_Summary ON FinSyInfo (DepartID, SyDate, SyType, SyInout, ComeNote, SumMoneys,
    DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3, HYMoney, OnthMoney, OnthName);
-- The staff statistics: the makers, cashiers, printers and reconcilers with their dates, read in
-- person order (the print and reconciliation dates where set).
CREATE INDEX ix_FinSyInfo_InputMan_SyDate ON FinSyInfo (InputMan, SyDate);
CREATE INDEX ix_FinSyInfo_SyMan_SyDate ON FinSyInfo (SyMan, SyDate);
CREATE INDEX ix_FinSyInfo_PrintMan_Date ON FinSyInfo (PrintMan, PrintDate) WHERE PrintDate IS NOT NULL;
CREATE INDEX ix_FinSyInfo_DuizhangMan_Date ON FinSyInfo (DuizhangMan, DuizhangDate) WHERE DuizhangDate IS NOT NULL;

-- Ledger number: transfer prints take every row sharing it.
CREATE INDEX ix_FinSyInfo_DanJucode ON FinSyInfo (DanJucode);
-- The business record of a row, by id and by document number.
CREATE INDEX ix_FinSyInfo_FixNum_SyType ON FinSyInfo (FixNum, SyType);
CREATE INDEX ix_FinSyInfo_CarCode_SyType ON FinSyInfo (CarCode, SyType);
-- Store scope of every ledger list.
CREATE INDEX ix_FinSyInfo_DepartID_SyDate ON FinSyInfo (DepartID, SyDate);
-- The management reports: a period's money by ledger date with the store, kind, side, amounts and
-- every tender, read from the index alone.
CREATE INDEX ix_FinSyInfo_Reports ON FinSyInfo (SyDate, DepartID, SyType, SyInout, SumMoneys, DJQMoney, CashMoney,
    BankMoney, BankMoney2, BankMoney3, HYMoney, OnthMoney, OnthName);
-- Account balances and account filters: one index per tender slot.
CREATE INDEX ix_FinSyInfo_CashID_SyDate ON FinSyInfo (CashID, SyDate);
CREATE INDEX ix_FinSyInfo_BankID_SyDate ON FinSyInfo (BankID, SyDate);
CREATE INDEX ix_FinSyInfo_BankID2_SyDate ON FinSyInfo (BankID2, SyDate);
CREATE INDEX ix_FinSyInfo_BankID3_SyDate ON FinSyInfo (BankID3, SyDate);
-- Account balances by the ledger date: each slot's movements read from the index alone.
CREATE INDEX ix_FinSyInfo_CashID_SyInout_SyDate ON FinSyInfo (CashID, SyInout, SyDate, CashMoney);
CREATE INDEX ix_FinSyInfo_BankID_SyInout_SyDate ON FinSyInfo (BankID, SyInout, SyDate, BankMoney);
CREATE INDEX ix_FinSyInfo_BankID2_SyInout_SyDate ON FinSyInfo (BankID2, SyInout, SyDate, BankMoney2);
CREATE INDEX ix_FinSyInfo_BankID3_SyInout_SyDate ON FinSyInfo (BankID3, SyInout, SyDate, BankMoney3);
-- 账务余额: what the ledger moved on each cash and bank account per month of the ledger date
-- (SyMonth = year * 100 + month), received (SkMoney) and paid (FkMoney). Triggers on FinSyInfo
-- keep it (finance/server/AccountMonths.h).
CREATE TABLE FinSyAccountMonth (
    KemuID INTEGER NOT NULL,
    SyMonth INTEGER NOT NULL,
    SkMoney {money} NOT NULL DEFAULT 0,
    FkMoney {money} NOT NULL DEFAULT 0,
    PRIMARY KEY (KemuID, SyMonth)
);
-- 营业总表, 利润总表 and 账务统计: what the ledger booked per day (SyDate at midnight), store, kind,
-- direction and summary (none: ''), its rows counted and its amounts added up; rows without a
-- store or a date under a NULL one. Triggers on FinSyInfo keep it (finance/server/LedgerDays.h),
-- which also makes its unique key and index.
CREATE TABLE FinSyInfoDay (
    SyDate {datetime},
    DepartID INTEGER,
    SyType INTEGER NOT NULL,
    SyInout INTEGER NOT NULL,
    ComeNote {text} NOT NULL,
    RowsBooked INTEGER NOT NULL DEFAULT 0,
    SumMoneys {money} NOT NULL DEFAULT 0,
    CashMoney {money} NOT NULL DEFAULT 0,
    BankMoney {money} NOT NULL DEFAULT 0,
    BankMoney2 {money} NOT NULL DEFAULT 0,
    BankMoney3 {money} NOT NULL DEFAULT 0,
    HYMoney {money} NOT NULL DEFAULT 0,
    DJQMoney {money} NOT NULL DEFAULT 0,
    OnthMoney {money} NOT NULL DEFAULT 0,
    OffsetMoney {money} NOT NULL DEFAULT 0
);

-- Cash coupons: one row per numbered voucher. DjFlag bits: 1 used, 2 voided.
-- DepartID is the issuing store, SyDepartID the store where it was used;
-- the store scope lives in DataGuanxia rows with Typeflag 1.
CREATE TABLE CashCouponInfo (
    DjRecnum {id},
    DjCode VARCHAR(60) NOT NULL,
    FabuDate {datetime},
    Moneys {money},
    DepartID INTEGER,
    JsrMan {text},
    Notes {text},
    BeginDate {datetime},
    EndDate {datetime},
    InputMan {text},
    DjFlag INTEGER NOT NULL DEFAULT 0,
    SyDate {datetime},
    SyDepartID INTEGER,
    SyDanCode {text},
    SyJsrMan {text},
    SyMoneys {money},
    SyNotes {text},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_CashCouponInfo_DjCode ON CashCouponInfo (DjCode);
CREATE INDEX ix_CashCouponInfo_FabuDate ON CashCouponInfo (FabuDate);
CREATE INDEX ix_CashCouponInfo_SyDate ON CashCouponInfo (SyDate);
CREATE INDEX ix_CashCouponInfo_DepartID ON CashCouponInfo (DepartID);
CREATE INDEX ix_CashCouponInfo_SyDepartID ON CashCouponInfo (SyDepartID);

-- Income and expense documents of four kinds (InOutType: 0 other income,
-- 1 other expense, 2 expense application, 3 reimbursement). InOutFlags bits:
-- 1 printed, 2 approved, 4 red-reversed; bits are only ever OR-ed in.
-- A red reversal adds a copy numbered Skcode + '-HC' with negated amounts.
-- Danjutype and SKtype hold dictionary ValueOrder values (lists 10 and 11).
CREATE TABLE qtsk (
    SkRecnum {id},
    Skcode {text},
    InOutType INTEGER NOT NULL,
    InOutDate {datetime},
    SKtite VARCHAR(30),
    SkNote VARCHAR(60),
    SKMoneys {money},
    DikouMoneys {money},
    SjbxMoneys {money},
    Danjutype INTEGER,
    SKtype INTEGER,
    DepartID INTEGER,
    ClientID INTEGER,
    SellMan {text},
    ZDMan {text},
    Note {text},
    InOutFlags INTEGER NOT NULL DEFAULT 0,
    PrintMan {text},
    PrintNum INTEGER,
    PrintDate {datetime},
    CheckMan {text},
    CheckDate {datetime},
    -- Raised by the database on every write of the columns the editor writes (db/RowVersion.h).
    RowVersion INTEGER NOT NULL DEFAULT 0
);
-- Each kind's list, newest first.
CREATE INDEX ix_qtsk_InOutType_InOutDate ON qtsk (InOutType, InOutDate);
-- Document number; the reversal copy is found by it.
CREATE INDEX ix_qtsk_Skcode ON qtsk (Skcode);
-- Expense balance per staff member (applicant or claimant).
CREATE INDEX ix_qtsk_SellMan_InOutType ON qtsk (SellMan, InOutType);

-- Commission and pay results: one row per staff member and pay month,
-- written by the commission calculation.
CREATE TABLE FixRepGs (
    RepGsNum {id},
    GzYear INTEGER NOT NULL,
    GzMonth INTEGER NOT NULL,
    C_code {text} NOT NULL,
    DjNumber INTEGER,
    YeNumber INTEGER,
    HfOKNumber INTEGER,
    HfNoNumber INTEGER,
    TsNumber INTEGER,
    DaijiaTc {money},
    YewuTc {money},
    HfOKTc {money},
    HfNoKk {money},
    TousuKk {money},
    SumTc {money},
    InitGz {money},
    OntherGz {money},
    SumGs {money},
    InputMan {text},
    Inputdate {datetime},
    Notes {text}
);
CREATE UNIQUE INDEX ux_FixRepGs_GzYear_GzMonth_C_code ON FixRepGs (GzYear, GzMonth, C_code);
CREATE INDEX ix_FixRepGs_C_code ON FixRepGs (C_code);

-- Reward and penalty items behind the commission results, written by the
-- calculation. JCtype: 1 complaint, 2 satisfied return visit,
-- 3 unsatisfied return visit. GzYear and GzMonth: the pay month whose
-- calculation wrote the item (a recalculation replaces them).
CREATE TABLE FixRepGs_Detail (
    C_code {text},
    FixCode {text},
    DanjuDate {datetime},
    JCtype INTEGER,
    JCFee {money},
    InputMan {text},
    Inputdate {datetime},
    Note {text},
    GzYear INTEGER,
    GzMonth INTEGER
);
CREATE INDEX ix_FixRepGs_Detail_GzYear_GzMonth ON FixRepGs_Detail (GzYear, GzMonth);
CREATE INDEX ix_FixRepGs_Detail_DanjuDate ON FixRepGs_Detail (DanjuDate);
CREATE INDEX ix_FixRepGs_Detail_C_code ON FixRepGs_Detail (C_code);

-- Invoice register: invoices received (InvoiceInout 0) and issued (1).
-- InvoiceType: 0 ordinary, 1 value-added tax, 2 other. The state follows from
-- the dates: printed (PrintDate), reconciled (DuizhangDate), void (ZuofeiDate).
-- InputDate is the time of entry: the writer binds the server's time on insert.
CREATE TABLE FinInvoiceInOut (
    Recnum {id},
    InvoiceCode VARCHAR(60) NOT NULL,
    InvoiceDate {datetime},
    InvoiceType INTEGER NOT NULL,
    InvoiceInout INTEGER NOT NULL,
    Summary VARCHAR(60),
    ClientID INTEGER,
    YewuCode VARCHAR(60),
    UserName VARCHAR(60),
    SumMoneys {money},
    DepartID INTEGER,
    InputMan {text},
    InputDate {datetime},
    Notes {text},
    PrintMan {text},
    PrintNum INTEGER,
    PrintDate {datetime},
    InOutFlags INTEGER NOT NULL DEFAULT 0,
    DuizhangMan {text},
    DuizhangDate {datetime},
    ZuofeiMan {text},
    ZuofeiDate {datetime},
    msgflag INTEGER NOT NULL DEFAULT 0,
    -- Raised by the database on every write of the columns the editor writes (db/RowVersion.h).
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_FinInvoiceInOut_InvoiceCode ON FinInvoiceInOut (InvoiceCode);
CREATE INDEX ix_FinInvoiceInOut_InvoiceDate ON FinInvoiceInOut (InvoiceDate, Recnum);
CREATE INDEX ix_FinInvoiceInOut_DepartID ON FinInvoiceInOut (DepartID);
