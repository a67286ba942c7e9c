-- Fleet: the vehicle register and the vehicle event records.

-- The vehicle register, one row per plate. CarCPH is the key every other table
-- stores to name a car; Recnum addresses the row in the editors and the photo.
-- CarFlag bit 1 = disposed (usable cars have CarFlag & 1 = 0).
-- GuakaoFlag bits: 1 affiliated, 2 settled at a fixed price, 4 affiliation
-- ended; the Guakao* block mirrors the car's affiliation contract.
-- Amounts and prices are NULL when not entered, never 0.
CREATE TABLE CarListInfo (
    Recnum {id},
    CarCPH {text} NOT NULL UNIQUE,
    CarName {text},
    CarType INTEGER,
    CarYanse {text},
    RanyouType INTEGER,
    DepartID INTEGER,
    CarPailiang {text},
    ZuoweiNumber INTEGER,
    XingshiCode {text},
    YunyingCode {text},
    FadongCode {text},
    DipanCode {text},
    ChejiaCode {text},
    CarPmtype {text},
    Lichen INTEGER,
    BuyPrice {money},
    BuyDate {datetime},
    InPutDate {datetime},
    InputMan {text},
    JsyMan {text},
    CarAdder {text},
    GpsHttp {text},
    CarNotes {text},
    ClientID INTEGER,
    DuanzuMoneys {money},
    ZCzuMoneys {money},
    CangzuMoneys {money},
    CarHourPrice {money},
    HourBegin INTEGER,
    HourCaoPrice {money},
    CarMinPrice {money},
    MinBegin INTEGER,
    MinCaoPrice {money},
    CarNumPrice {money},
    BaoMonthZujin {money},
    BaoMonthYajin {money},
    BaoYearZujin {money},
    BaoYearYajin {money},
    YajinMoneys {money},
    DayMaxLichen INTEGER,
    ChaoliPrice {money},
    NextBaoyangDate {datetime},
    YearCheckDaoqiDate {datetime},
    BaoxianCode {text},
    BaoxianGs {text},
    BaoxianDaoqiDate {datetime},
    BaoxianCode2 {text},
    BaoxianGs2 {text},
    BaoxianDaoqiDate2 {datetime},
    PrintNum INTEGER,
    PrintMan {text},
    PrintDate {datetime},
    CarFlag INTEGER NOT NULL DEFAULT 0,
    ChuliFlag INTEGER,
    ChuliDepartID INTEGER,
    ChuliMan {text},
    ChuliName {text},
    ChuliDate {datetime},
    ChuliMoneys {money},
    ChuliNote {text},
    HFMan {text},
    HFDate {datetime},
    GuakaoFlag INTEGER NOT NULL DEFAULT 0,
    GuakaoCode {text},
    GuakaBeginDate {datetime},
    GuakaEndDate {datetime},
    GuakaoBl {money},
    GuakaoFee {money},
    GuakaoCxPrice {money},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
-- Pickers, register lists and the status chart filter by store and sort by plate.
CREATE INDEX ix_CarListInfo_DepartID_CarCPH ON CarListInfo (DepartID, CarCPH);
-- Due dates scanned by the reminder counters and lists.
CREATE INDEX ix_CarListInfo_BaoxianDaoqiDate ON CarListInfo (BaoxianDaoqiDate);
CREATE INDEX ix_CarListInfo_BaoxianDaoqiDate2 ON CarListInfo (BaoxianDaoqiDate2);
CREATE INDEX ix_CarListInfo_YearCheckDaoqiDate ON CarListInfo (YearCheckDaoqiDate);
CREATE INDEX ix_CarListInfo_NextBaoyangDate ON CarListInfo (NextBaoyangDate);

-- Vehicle event records, one table for the seven kinds (DanjuType: 0 internal
-- use, 1 annual inspection, 2 insurance, 3 maintenance, 4 refuelling or
-- charging, 5 violation, 6 accident). Danhao is the document number from the
-- kind's numbering series. DanjuFlag bits: 1 printed, 2 approved; bits are only
-- ever OR-ed in. The generic columns mean different things per kind:
--   DanLianxiName/Adder/Tel  the partner (office, insurer, workshop, station)
--   InfoCode                 the outside party's number for the event
--   RanyouType               the kind's dictionary value (insurance, maintenance, fuel type)
--   BeginDate/EndDate/NextDate  start; end, expiry or settled (NULL while open); next due
--   DanjuName..DanjuName6    descriptions; JiashiYuan the driver or user; InfoAdder the place
--   DanPrice..DanPrice4, DanMoney  cost parts and total; DanNumber, DanNumber2 quantities
-- An internal use (kind 0) with EndDate NULL occupies its car from BeginDate to
-- NextDate; a maintenance (kind 3) with EndDate NULL occupies it from BeginDate on.
CREATE TABLE CarFuzhuInfo (
    Recnum {id},
    DanjuType INTEGER NOT NULL,
    Danhao {text},
    DanDate {datetime},
    DepartID INTEGER,
    JsMan {text},
    InputMan {text},
    InPutDate {datetime},
    PrintNum INTEGER,
    PrintMan {text},
    PrintDate {datetime},
    DanjuFlag INTEGER NOT NULL DEFAULT 0,
    CheckMan {text},
    CheckDate {datetime},
    Notes {text},
    CarCPH {text} NOT NULL,
    DanLianxiName {text},
    DanLianxiAdder {text},
    DanLianxiTel {text},
    InfoCode {text},
    RanyouType INTEGER,
    BeginDate {datetime},
    EndDate {datetime},
    NextDate {datetime},
    DanjuName {text},
    DanjuName2 {text},
    DanjuName3 {text},
    DanjuName4 {text},
    DanjuName5 {text},
    DanjuName6 {text},
    JiashiYuan {text},
    InfoAdder {text},
    DanPrice {money},
    DanPrice2 {money},
    DanPrice3 {money},
    DanPrice4 {money},
    DanMoney {money},
    DanNumber {money},
    DanNumber2 {money},
    RowVersion INTEGER NOT NULL DEFAULT 0
);
-- Lists and statistics: one kind, a date range, newest first.
CREATE INDEX ix_CarFuzhuInfo_DanjuType_DanDate ON CarFuzhuInfo (DanjuType, DanDate);
CREATE INDEX ix_CarFuzhuInfo_DanjuType_BeginDate ON CarFuzhuInfo (DanjuType, BeginDate);
-- The staff statistics: every kind's records of a period with the persons counted by the record
-- date (录单, 结算), read from the index alone.
CREATE INDEX ix_CarFuzhuInfo_DanDate_Persons ON CarFuzhuInfo (DanDate, InputMan, JsMan);
-- Print bookkeeping and look-ups by document number.
CREATE INDEX ix_CarFuzhuInfo_Danhao ON CarFuzhuInfo (Danhao);
-- One car's records of a kind: occupancy checks, latest record, per-car sums.
CREATE INDEX ix_CarFuzhuInfo_CarCPH_DanjuType_BeginDate ON CarFuzhuInfo (CarCPH, DanjuType, BeginDate);
-- The records still open (internal use not back, maintenance not completed) by kind and begin:
-- what occupies the cars in the status chart and the available-car search.
CREATE INDEX ix_CarFuzhuInfo_Open_DanjuType_BeginDate ON CarFuzhuInfo (DanjuType, BeginDate) WHERE EndDate IS NULL;
