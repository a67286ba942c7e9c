// Drivers of the stage procedures: each stage is called by its positions' names as its dialog
// calls it, with what the dialog loaded (the Loaded… figures and the LoadedColumns fingerprint of
// the columns the procedure keeps).

#include "WritePathDrivers.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

using namespace Qt::StringLiterals;
using documents::server::WritePath;
using testsupport::RegisterWritePathDriver;
using testsupport::WritePathDriver;

namespace {

// What a stage's dialog holds once loaded: the values it sends, by position name.
using Named = QMap<QString, QVariant>;

// The values the dialog loaded: every Loaded… position from its column as stored, the
// fingerprint of the kept columns, and the values the operator typed.
Named loadStage(db::Connection& c, qint64 id, const QString& procedure, const Named& typed) {
    // Starts from the typed values, so a typed Loaded… name would be overwritten by the stored
    // value.
    Named v = typed;
    db::StoredProc proc(c, procedure);
    proc.refreshParameters();
    for (int p = 1; p < proc.parameterCount(); ++p) {
        // mid(1) drops the first character, the prefix before the column name.
        const QString name = proc.parameterName(p).mid(1);
        // LoadedColumns gets the fingerprint, computed from the stored row, of the columns
        // StageKeptColumns lists for this procedure.
        if (name == u"LoadedColumns"_s)
            v[name] = documents::server::ColumnsFingerprint(c, id, documents::server::StageKeptColumns(procedure));
        else if (name.startsWith(u"Loaded"_s))
            v[name] = c.scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(name.mid(6)), {id});
    }
    return v;
}

QString callStage(db::Connection& c, qint64 id, const QString& procedure, Named values) {
    // FixNum and UserID are set last and override any typed value of the same name.
    values[u"FixNum"_s] = id;
    values[u"UserID"_s] = core::DM_data->LoginUserID;
    testsupport::CallByName(c, procedure, values);
    return {};
}

// One row of kStageCases. The strings are char16_t literals so the table can be a const array, and
// stageDriver converts them to QString.
struct StageCase {
    WritePath path;
    const char16_t* procedure;
    int flags;
    const char16_t* columns;   // of the document as made
    Named typed;               // what the operator typed
    const char16_t* elsewhere; // what another workstation changes of what the stage rests on
};

// The maker captures the StageCase by value and makes a document with its flags and columns. The
// loader and the action both use the same procedure name, so the loaded names match the call.
WritePathDriver stageDriver(const StageCase& s) {
    const QString procedure = QString::fromUtf16(s.procedure);
    const QString columns = QString::fromUtf16(s.columns);
    const QString elsewhere = QString::fromUtf16(s.elsewhere);
    return {
        s.path,
        [s, columns](db::Connection& c, int kind) { return testsupport::AddDriverDocument(c, kind, s.flags, columns); },
        [procedure, typed = s.typed](db::Connection& c, qint64 id) -> std::any {
            return loadStage(c, id, procedure, typed);
        },
        [procedure](db::Connection& c, qint64 id, const std::any& loaded) {
            return callStage(c, id, procedure, std::any_cast<Named>(loaded));
        },
        [elsewhere](db::Connection& c, qint64 id) {
            // The elsewhere text is spliced into an UPDATE. "FacheLichen = 2000" becomes UPDATE
            // CarRepInfo SET FacheLichen = 2000 WHERE FixNum = ?.
            testsupport::seedExec(c, u"UPDATE CarRepInfo SET "_s + elsewhere + u" WHERE FixNum = ?"_s, {id});
        }};
}

// Date and staff code shared by most stages' typed values.
const QString kAt = u"2026-12-02 10:00"_s;
const QString kStaff = u"0001"_s;

// One case per stage procedure. The ReturnSettlement, DepositRefund, LongTermSettlement and
// ReservationDepositRefund cases make the document with flags 8 and the others with 0.
const StageCase kStageCases[] = {
    {WritePath::Pickup,
     u"P_RepZulinInfoSave_Yanche",
     0,
     u"",
     {{u"YancheDate"_s, kAt},
      {u"YancheMan"_s, kStaff},
      {u"QucheDate"_s, kAt},
      {u"YuyueHuancheDate"_s, u"2026-12-04 09:00"_s},
      {u"FacheLichen"_s, u"1000"_s}},
     u"FacheLichen = 2000"},
    {WritePath::Extension,
     u"P_RepZulinInfoSave_Xuzu",
     0,
     u"QixianType = '按天短租'",
     {{u"XuzuDate"_s, kAt},
      {u"XuzuMan"_s, kStaff},
      {u"XuzuEndDate"_s, u"2026-12-06 09:00"_s},
      {u"ZujinXZMoneys"_s, u"400"_s},
      {u"ClashAccepted"_s, 1}},
     u"XuzuNote = '另一台'"},
    {WritePath::Suspension,
     u"P_RepZulinInfoSave_Baoting",
     0,
     u"",
     {{u"BaotingDate"_s, kAt},
      {u"BaotingMan"_s, kStaff},
      {u"BaotingBeginDate"_s, kAt},
      {u"BaotingEndDate"_s, u"2026-12-03 10:00"_s},
      {u"BaotingJMMoneys"_s, u"50"_s}},
     u"BaotingNote = '另一台'"},
    {WritePath::Rescue,
     u"P_RepZulinInfoSave_Jiuyuan",
     0,
     u"",
     {{u"JiuyuanDate"_s, kAt}, {u"JiuyuanMan"_s, kStaff}, {u"JiuyuanMoneys"_s, u"80"_s}},
     u"JiuyuanNote = '另一台'"},
    {WritePath::Cost,
     u"P_RepZulinInfoSave_Chengben",
     0,
     u"",
     {{u"CBDate"_s, kAt}, {u"CBMan"_s, kStaff}, {u"CBOntherMoney"_s, u"30"_s}, {u"CBSumMoney"_s, u"30"_s}},
     u"CBNote = '另一台'"},
    {WritePath::ReturnSettlement,
     u"P_RepZulinInfoSave_HCJiesuan",
     8,
     u"QucheDate = '2026-12-01 09:00:00'",
     {{u"HuanCarDate"_s, u"2026-12-04 09:00"_s},
      {u"HuanCarMan"_s, kStaff},
      {u"HuanCarLichen"_s, u"1300"_s},
      {u"SumMoneys"_s, u"600"_s},
      {u"ZujinSJMoneys"_s, u"600"_s}},
     u"CheshunMoney = 200"},
    {WritePath::DepositRefund,
     u"P_RepZulinInfoSave_Tuiya",
     8,
     u"",
     {{u"TuiyaDate"_s, kAt}, {u"TuiyaMan"_s, kStaff}, {u"BenciTuiyajin"_s, u"100"_s}},
     u"TuiyaNote = '另一台'"},
    {WritePath::LongTermSettlement,
     u"P_RepChangzuInfoSave_Jiesuan",
     8,
     u"QixianType = '包月', CarEndDate = '2027-03-01 09:00:00', ZujinMoneys = 3000",
     {{u"HuanCarDate"_s, u"2027-03-01 09:00"_s}, {u"HuanCarMan"_s, kStaff}},
     u"CheshunMoney = 200"},
    {WritePath::ReservationCancel,
     u"P_RepZulinInfoSave_Quxiao",
     0,
     u"",
     {{u"BaotingDate"_s, kAt}, {u"BaotingMan"_s, kStaff}, {u"BaotingNote"_s, u"客户取消"_s}},
     u"OnterMoney = 20"},
    {WritePath::ReservationDepositRefund,
     u"P_RepZulinInfoSave_TuiDingJin",
     8,
     u"",
     {{u"TuiyaDate"_s, kAt}, {u"TuiyaMan"_s, kStaff}, {u"BenciTuiyajin"_s, u"100"_s}},
     u"TuiyaNote = '另一台'"},
    {WritePath::AffiliationStop,
     u"P_RepGuakaoInfoSave_Stopend",
     0,
     u"",
     {{u"HuanCarDate"_s, kAt}, {u"HuanCarMan"_s, kStaff}, {u"TuiyaDate"_s, kAt}, {u"TuiyaMan"_s, kStaff}},
     u"HuanCarNote = '另一台'"},
};

struct RegisterStageDrivers {
    RegisterStageDrivers() {
        // Appends one driver per table row to the shared list when the static object below is
        // constructed.
        for (const StageCase& s : kStageCases)
            testsupport::WritePathDrivers().push_back(stageDriver(s));
    }
};
const RegisterStageDrivers registerStageDrivers;

} // namespace
