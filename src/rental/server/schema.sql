-- Rental family: the one table of every rental-family document (time-share
-- rental order, reservation, long-term rental order, affiliation contract)
-- and its side tables.

-- One row per document. FixNum is the key the save procedures issue; CarCode
-- the document number they issue (series 1, 2, 21 and 22).
-- FixType: 0 time-share rental order, 1 reservation, 2 long-term rental order,
-- 3 affiliation contract.
-- DanjuFlags bits: 1 printed, 2 audited (confirmed on a reservation), 4 void
-- (cancelled on a reservation), 8 deposit taken, 32 return visit done,
-- 64 sealed (on a reservation: taken up by a rental order).
-- GuakaoFlag bits: on rentals 1 affiliated car (GuakaoCode names the contract),
-- 2 fixed owner amount, 8 owner paid in full, 128 owner SMS queued; on
-- affiliation contracts 4 terminated.
-- WeekFlag bits (long-term orders): 1 Monday ... 64 Sunday.
-- Staff columns hold a staff code (DepartPeson.C_code), never a name.
-- Amounts, prices and mileage are NULL when not entered.
CREATE TABLE CarRepInfo (
    FixNum {id},
    CarCode VARCHAR(30),
    FixType INTEGER NOT NULL DEFAULT 0,
    CarDate {datetime},
    DepartID INTEGER,
    InputMan {text},
    YdCarCode {text},
    DanjuFlags INTEGER NOT NULL DEFAULT 0,
    CheckMan {text},
    CheckDate {datetime},
    PrintMan {text},
    PrintDate {datetime},
    PrintNum INTEGER,
    msgflag INTEGER NOT NULL DEFAULT 0,
    -- Customer (the car owner on an affiliation contract).
    CustomCode {text},
    UserType {text},
    UserName VARCHAR(50),
    MobilePhone VARCHAR(50),
    UserTele {text},
    UserAddress VARCHAR(100),
    ZhengjianType {text},
    ZhengjianCode {text},
    InfoCome {text},
    Yongtu {text},
    JieshaoPenson {text},
    Email {text},
    WeixinCode {text},
    QQCode {text},
    BankInfo {text},
    Zhifubao {text},
    DanbaoRen {text},
    DanbaoTel {text},
    DanbaoAdder {text},
    DanbaoZJ {text},
    DanbaoZJCode {text},
    DanbaoGs {text},
    -- Car, copied from the vehicle register when the document is written.
    CarCPH VARCHAR(20),
    CarPmtype {text},
    CarName VARCHAR(50),
    CarYanse VARCHAR(20),
    RanyouType {text},
    FadongCode {text},
    ChejiaCode {text},
    SuicarFujian {text},
    -- Period and billing.
    QixianType VARCHAR(20),
    CarBeginDate {datetime},
    CarEndDate {datetime},
    UsHourBegin INTEGER,
    UsHourCaoPrice {money},
    UsMinBegin INTEGER,
    UsMinCaoPrice {money},
    UsCarNumber INTEGER,
    DayMaxLichen {money},
    LichenPrice {money},
    WeekFlag INTEGER NOT NULL DEFAULT 0,
    -- Prices and amounts agreed at opening.
    CarDayPrice {money},
    ZujinMoneys {money},
    DaijiaPrice {money},
    DaijiaMoney {money},
    YajinMoneys {money},
    YjYajinMoneys {money},
    KDSumMoney {money},
    -- Staff, notes and addresses.
    YewuMan {text},
    YewuMan2 {text},
    JSMan {text},
    DaijiaMan {text},
    DaijiaMan2 {text},
    TeshuNote {text},
    Notes VARCHAR(1024),
    QuCarAddress {text},
    HuanCarAddress {text},
    -- Inspection and pickup.
    YancheMan {text},
    YancheDate {datetime},
    QucheDate {datetime},
    YuyueHuancheDate {datetime},
    FacheLichen {money},
    DqYouliang {money},
    YancheResult VARCHAR(30),
    YancheXiangmu {text},
    YancheNote {text},
    -- Extension.
    XuzuMan {text},
    XuzuDate {datetime},
    XuzuEndDate {datetime},
    CarDayXZPrice {money},
    ZujinXZMoneys {money},
    DaijiaXZPrice {money},
    DaijiaXZMoney {money},
    XuzuNote {text},
    -- Suspension; on a reservation its cancellation.
    BaotingMan {text},
    BaotingDate {datetime},
    BaotingBeginDate {datetime},
    BaotingEndDate {datetime},
    BaotingNote {text},
    BaotingJMMoneys {money},
    -- Rescue.
    JiuyuanMan {text},
    JiuyuanDate {datetime},
    JiuyuanBeginDate {datetime},
    JiuyuanEndDate {datetime},
    JiuyuanPensonList {text},
    JiuyuanYuanyin {text},
    JiuyuanNote {text},
    JiuyuanMoneys {money},
    -- Return.
    HuanCarMan {text},
    HuanCarDate {datetime},
    HuanCarLichen {money},
    HuanCarYoubiao {money},
    CheshunInfo {text},
    WeizhangNote {text},
    HuanCarNote {text},
    -- Settlement; the used days, hours and minutes are left by the settlement.
    UsCarDay INTEGER,
    UsCarHour INTEGER,
    UsCarMinute INTEGER,
    ChaoqiMoney {money},
    ZujinSJMoneys {money},
    DaijiaCqMoney {money},
    DaijiaSJMoney {money},
    ChaojiaMoney {money},
    CheshunMoney {money},
    WeizhangMoney {money},
    ShiguMoney {money},
    QingjieMoney {money},
    YoufeeMoney {money},
    StopCarMoney {money},
    GoLuMoney {money},
    ZhushuMoney {money},
    OnterMoney {money},
    ZhekouMoney {money},
    SumMoneys {money},
    JiesuanMan {text},
    JiesuanDate {datetime},
    JiesuanNote {text},
    -- Deposit refund (on an affiliation contract: the other payments to the owner).
    YTYajinMoney {money},
    SyYajinMoney {money},
    LastYajinMoney {money},
    YYTuiyajinDate {date},
    TuiyaMan {text},
    TuiyaDate {datetime},
    TuiyaNote {text},
    -- Cost accounting; on a reservation CBDate, CBMan, CBNote and CBSumMoney
    -- record the transfer of the deposit into a rental's rent.
    CBDate {datetime},
    CBMan {text},
    CBNote {text},
    CBGukaoMoney {money},
    CBDaijiaMoney {money},
    CBYewuMoney {money},
    CBCheshunMoney {money},
    CBWeizhangMoney {money},
    CBGulufeiMoney {money},
    CBYoufeiMoney {money},
    CBStopcheMoney {money},
    CBOntherMoney {money},
    CBSumMoney {money},
    -- Return visit.
    HuifangEnd {text},
    YewuHuifangResult {text},
    EndHuifangMan {text},
    EndHuifangDate {datetime},
    -- Running totals of the money taken; the money itself is in FinSyInfo.
    SumShoukMoney {money},
    LastShouMoney {money},
    SumQKMoney {money},
    BenciSkMoney {money},
    BenciTuiyajin {money},
    -- Long-term orders and affiliation.
    NextSKDate {datetime},
    GuakaoFlag INTEGER NOT NULL DEFAULT 0,
    GuakaoCode {text},
    GuakaoBl {money},
    GuakaoCxPrice {money},
    GuakaoInputMoney {money},
    GuakaoJsMan {text},
    GuakaoJsDate {datetime},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ix_CarRepInfo_CarCode ON CarRepInfo (CarCode);
-- Quick locate and searches by a document number typed in any letter case.
CREATE INDEX ix_CarRepInfo_CarCode_Lower ON CarRepInfo (LOWER(CarCode));
-- The document lists: kind + document date in the lists' default order, then every column their
-- store, void and stage filters, their name and plate searches and their totals read, so that a
-- list's count, totals, first page, re-sort and quick locate over a whole kind are answered from
-- this index without visiting the wide rows. The row version last: a query's keys and versions in
-- the list's order are read from it alone too (PostgreSQL read the whole table and sorted it).
CREATE INDEX ix_CarRepInfo_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, DepartID,
    YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys,
    DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney, SumQKMoney,
    QucheDate, JiesuanDate, UserName, CarCPH, RowVersion);
-- A list of one kind sorted by document number (the numbers of the kinds begin differently), with
-- the key and the store and void filters, so that a page of keys is read from the index alone.
CREATE INDEX ix_CarRepInfo_FixType_CarCode ON CarRepInfo (FixType, CarCode, FixNum, DanjuFlags, DepartID);
-- A list of one kind sorted by the salesman's name: his code with the key and the store and void
-- filters, so that the names are joined onto this index rather than onto the wide rows.
CREATE INDEX ix_CarRepInfo_FixType_YewuMan ON CarRepInfo (FixType, YewuMan, FixNum, DanjuFlags, DepartID);
-- A list of one kind sorted by the rent (应收租金), with the key and the store and void filters, so
-- that PostgreSQL reads a page of keys in order from the index instead of sorting the whole kind.
CREATE INDEX ix_CarRepInfo_FixType_ZujinMoneys ON CarRepInfo (FixType, ZujinMoneys, FixNum, DanjuFlags, DepartID);
-- The same for a list sorted by the customer's name (客户姓名).
CREATE INDEX ix_CarRepInfo_FixType_UserName ON CarRepInfo (FixType, UserName, FixNum, DanjuFlags, DepartID);
-- The schedule check: one car's documents that end (extension included) after a given time; also
-- every look-up of a car's documents by its plate.
CREATE INDEX ix_CarRepInfo_CarCPH_EndDate ON CarRepInfo (CarCPH, (COALESCE(XuzuEndDate, CarEndDate)));
-- A customer's documents, by date: also the first and last of a month the customers' totals find.
CREATE INDEX ix_CarRepInfo_CustomCode ON CarRepInfo (CustomCode, CarDate);
-- A store's documents by date, with the kind and flags a list tests: a list sorted by the store's
-- name reads each store's rows from it alone.
CREATE INDEX ix_CarRepInfo_DepartID_CarDate ON CarRepInfo (DepartID, CarDate, FixType, DanjuFlags);
CREATE INDEX ix_CarRepInfo_YdCarCode ON CarRepInfo (YdCarCode);
CREATE INDEX ix_CarRepInfo_GuakaoCode ON CarRepInfo (GuakaoCode);
-- Documents by their return date (lists and reports of a return period). Only returned ones:
-- an index led by a column that most documents leave NULL would offer "HuanCarDate IS NULL" as a
-- look-up of a few rows to SQLite (its statistics count the NULLs as one value among thousands of
-- dates), which then reads every open document by it and sorts them; the open ones have indexes
-- of their own below.
CREATE INDEX ix_CarRepInfo_HuanCarDate ON CarRepInfo (HuanCarDate) WHERE HuanCarDate IS NOT NULL;
-- The open documents of a kind in the lists' default order, with every column the lists of open
-- and overdue documents (未还车, 超期未还, 租赁超期, 即将到期) and the overdue reminder test and sum:
-- the store, maker, void bit, (extended) end, pickup, settlement and the totals' amounts. Their
-- pages, counts and sums are read from this index alone, never from the wide rows.
CREATE INDEX ix_CarRepInfo_Open_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, DepartID,
    InputMan, XuzuDate, XuzuEndDate, CarEndDate, QucheDate, JiesuanDate, YajinMoneys, YTYajinMoney, SyYajinMoney,
    ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney,
    SumQKMoney, HuanCarDate) WHERE HuanCarDate IS NULL;
-- The open rental and long-term orders together (租赁超期 with 超期未还 or 即将到期) newest first,
-- with what the list tests (void bit, store, maker, the (extended) end), so that a first page is
-- read in order from this index alone. The index led by the kind yields the two kinds one after the
-- other, to be sorted whole; PostgreSQL walked the index of every kind by date instead, reading
-- each open document's row for its end (70,000 rows for the first page of 即将到期).
CREATE INDEX ix_CarRepInfo_OpenOrders_CarDate ON CarRepInfo (CarDate, FixNum, FixType, DanjuFlags, DepartID,
    InputMan, XuzuDate, XuzuEndDate, CarEndDate, HuanCarDate) WHERE HuanCarDate IS NULL AND FixType IN (0, 2);
-- The documents not visited (the reminder's count of 未回访), counted from this index alone with
-- the store (an operator's stores are sought directly), kind, maker and settlement the count tests.
CREATE INDEX ix_CarRepInfo_Unvisited ON CarRepInfo (DepartID, FixType, DanjuFlags, InputMan, JiesuanDate,
    EndHuifangDate) WHERE EndHuifangDate IS NULL;
-- The reservations by their begin (the reminder of reservations due and its list).
CREATE INDEX ix_CarRepInfo_Reservation_Begin ON CarRepInfo (CarBeginDate, DanjuFlags, DepartID, InputMan, FixType)
    WHERE FixType = 1;
-- Phone searches find the numbers that begin with the typed digits.
CREATE INDEX ix_CarRepInfo_MobilePhone ON CarRepInfo (MobilePhone {leading_match});
CREATE INDEX ix_CarRepInfo_UserTele ON CarRepInfo (UserTele {leading_match});
CREATE INDEX ix_CarRepInfo_XuzuEndDate ON CarRepInfo (XuzuEndDate);
-- The agreed collections of long-term orders, due first by their next collection date (only
-- long-term orders carry one; every statement on it names their kind).
CREATE INDEX ix_CarRepInfo_FixType_NextSKDate ON CarRepInfo (FixType, NextSKDate) WHERE NextSKDate IS NOT NULL;
-- What occupies the cars over the next days (status chart, available-car search): the orders not
-- handed back by their end (extension included), and the reservations by their end.
-- The first carries every column those reads take, and the store the summaries' orders due count
-- by, so that the open orders (long-term ones run for months) are read from the index alone.
CREATE INDEX ix_CarRepInfo_Open_EndDate ON CarRepInfo ((COALESCE(XuzuEndDate, CarEndDate)), FixType, DanjuFlags,
    CarBeginDate, XuzuEndDate, CarEndDate, CarCPH, HuanCarDate, DepartID) WHERE HuanCarDate IS NULL;
-- The second carries the state, begin and plate those reads take of a reservation, so that the
-- reservations ahead are read from the index alone, not each from the documents' rows.
CREATE INDEX ix_CarRepInfo_FixType_CarEndDate ON CarRepInfo (FixType, CarEndDate, DanjuFlags, CarBeginDate, CarCPH);
-- Lists and analyses over several kinds at once (rental and long-term orders): by document date
-- with the key and every column their default conditions test (kind, void, store, maker, visit,
-- settlement, return), so a page of such a list is read in order from this index; and the persons
-- and the receivable the analyses share out, and the visits' results, so the salesman's and
-- driver's figures and the return visits of a period are read from it alone.
CREATE INDEX ix_CarRepInfo_CarDate_Kinds ON CarRepInfo (CarDate, FixNum, FixType, DanjuFlags, DepartID, InputMan,
    EndHuifangDate, JiesuanDate, HuanCarDate, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, SumMoneys,
    YewuHuifangResult, HuifangEnd);

-- The management reports: a kind's documents of a period by document date with the store, the
-- persons, the customer (code and type), the car (plate and name), every summed column and the
-- dates the days of use are counted from, so that a year's figures are read from the index alone,
-- by car too.
CREATE INDEX ix_CarRepInfo_Reports ON CarRepInfo (FixType, CarDate, DanjuFlags, DepartID, CustomCode, YewuMan,
    YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, CarCPH, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber,
    SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney, JiesuanDate,
    UserType, CarName, CarBeginDate, CarEndDate, XuzuDate, XuzuEndDate, HuanCarDate);
-- The summary reports: orders by settlement date with what they sum (settled count, receivable,
-- cost, time used, per car and store), and documents by date with the columns the business
-- summary tests (kind, state, store, car, member, affiliation, kept reservation deposit), each
-- read from the index alone. The first holds settled documents only, so that "JiesuanDate IS NULL"
-- (未结算) is never read through it (see ix_CarRepInfo_HuanCarDate).
CREATE INDEX ix_CarRepInfo_JiesuanDate_Kinds ON CarRepInfo (JiesuanDate, FixType, DanjuFlags, DepartID, CarCPH,
    SumMoneys, CBSumMoney, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber) WHERE JiesuanDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_CarDate_Summary ON CarRepInfo (CarDate, FixType, DanjuFlags, DepartID, CarCPH, CustomCode,
    GuakaoFlag, SyYajinMoney);
-- The daily overview's cars out: the orders not handed back by their begin, with state and store.
CREATE INDEX ix_CarRepInfo_Open_Out ON CarRepInfo (FixType, CarBeginDate, DanjuFlags, DepartID) WHERE HuanCarDate IS NULL;
-- The staff statistics: each role's person with its date (and the kind or the first person where
-- the role depends on them), so that each role's counts per person are read from an index in
-- person order without sorting the period's documents; the dates and second persons only some
-- documents carry are indexed where they are set.
CREATE INDEX ix_CarRepInfo_InputMan_CarDate ON CarRepInfo (InputMan, CarDate);
CREATE INDEX ix_CarRepInfo_JSMan_CarDate ON CarRepInfo (JSMan, CarDate);
CREATE INDEX ix_CarRepInfo_YewuMan_CarDate ON CarRepInfo (YewuMan, CarDate);
CREATE INDEX ix_CarRepInfo_YewuMan2_CarDate ON CarRepInfo (YewuMan2, CarDate, YewuMan) WHERE YewuMan2 IS NOT NULL;
CREATE INDEX ix_CarRepInfo_DaijiaMan_CarDate ON CarRepInfo (DaijiaMan, CarDate);
CREATE INDEX ix_CarRepInfo_DaijiaMan2_CarDate ON CarRepInfo (DaijiaMan2, CarDate, DaijiaMan) WHERE DaijiaMan2 IS NOT NULL;
CREATE INDEX ix_CarRepInfo_YancheMan_Date ON CarRepInfo (YancheMan, YancheDate) WHERE YancheDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_JiuyuanMan_Date ON CarRepInfo (JiuyuanMan, JiuyuanDate) WHERE JiuyuanDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_BaotingMan_Date ON CarRepInfo (BaotingMan, BaotingDate, FixType) WHERE BaotingDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_HuanCarMan_Date ON CarRepInfo (HuanCarMan, HuanCarDate) WHERE HuanCarDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_JiesuanMan_Date ON CarRepInfo (JiesuanMan, JiesuanDate) WHERE JiesuanDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_TuiyaMan_Date ON CarRepInfo (TuiyaMan, TuiyaDate, FixType) WHERE TuiyaDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_PrintMan_Date ON CarRepInfo (PrintMan, PrintDate) WHERE PrintDate IS NOT NULL;
CREATE INDEX ix_CarRepInfo_CheckMan_Date ON CarRepInfo (CheckMan, CheckDate) WHERE CheckDate IS NOT NULL;

-- Per-document history: SFlag 0 change log (prints, collections), 1 tracking
-- notes (GenTite the tracking type). ZDdate is bound by the writer from the
-- server's clock.
CREATE TABLE CarRepInfo_Change (
    CjRecnum {id},
    FixNum INTEGER NOT NULL,
    ZDman {text},
    ZDdate {datetime},
    Notes {text},
    PcName {text},
    SFlag INTEGER NOT NULL DEFAULT 0,
    GenTite {text},
    EndEditDate {datetime},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_CarRepInfo_Change_FixNum_SFlag ON CarRepInfo_Change (FixNum, SFlag);

-- One row per document and batch action of the document query lists.
CREATE TABLE FixRepInfo_Change (
    CjRecnum {id},
    FixNum INTEGER NOT NULL,
    ZDman {text},
    ZDdate {datetime},
    Notes {text},
    PcName {text},
    SFlag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_FixRepInfo_Change_FixNum ON FixRepInfo_Change (FixNum);

-- Document picture rows kept outside the program; the batch action that
-- deletes a document's pictures removes the rows with Flag 0.
CREATE TABLE FixRepInfo_Img (
    Recnum {id},
    FixNum INTEGER NOT NULL,
    Flag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_FixRepInfo_Img_FixNum ON FixRepInfo_Img (FixNum);
