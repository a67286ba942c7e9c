#pragma once

#include <QString>
#include <array>

namespace core {

// The rights cached at login, one flag per right id that document windows and main-window
// links test (Qx + family + action).
enum RightFlag {
    QxZulinDel, QxZulinPrint, QxZulinCheck, QxZulinFendan, QxZulinFendanEdit, QxZulinImage, QxZulinGen,
    QxZulinMsg, QxZulinYayin, QxZulinGai, QxZulinTel, QxZulinShouyin, QxZulinYanche, QxZulinXuzu,
    QxZulinBaoting, QxZulinJiuyuan, QxZulinJiesuan, QxZulinHuifang, QxZulinTuiyajin,
    QxYuyueDel, QxYuyuePrint, QxYuyueCheck, QxYuyueUsedEdit, QxYuyueGen, QxYuyueMsg, QxYuyueYayin,
    QxYuyueGai, QxYuyueTel, QxYuyueTuiDingjin, QxYuyueQuxiao,
    QxChangzuDel, QxChangzuPrint, QxChangzuCheck, QxChangzuFendan, QxChangzuFendanEdit, QxChangzuImage,
    QxChangzuGen, QxChangzuYayin, QxChangzuGai, QxChangzuTel, QxChangzuShouyin, QxChangzuJiuyuan,
    QxChangzuJiesuan, QxChangzuHuifang, QxChangzuTuiyajin,
    QxGuakaoDel, QxGuakaoPrint, QxGuakaoCheck, QxGuakaoFendan, QxGuakaoFendanEdit, QxGuakaoImage,
    QxGuakaoGen, QxGuakaoGai, QxGuakaoTel, QxGuakaoJiesuan, QxGuakaoStop,
    QxExport, QxEdit, QxDelete, QxOwnOnly, QxTishi,
    QxTishiZulinChaoqi, QxTishiYuyueChaoqi, QxTishiZulinHuifang, QxTishiCustomBrth, QxTishiBaoxianBrth,
    QxTishiYearCheckBrth, QxTishiBaoyangBrth, QxTishiPensonBrth, QxTishiYuedingSK, QxTishiPensonJsz,
    Qx104010, Qx104030, Qx200101, Qx200300, Qx202101, Qx800101, Qx800401,
    RightFlagCount
};
static_assert(RightFlagCount == 78, "the login caches 78 rights");

// The right id (PowerId) each flag caches.
int rightFlagId(RightFlag flag);

using RightFlagSet = std::array<bool, RightFlagCount>;

// True for the operator ADMIN (any letter case), for id 0, and for ids the operator holds.
// No database access: reads the rights loaded at login.
bool HasRight(int powerId);
// True when the cached flag is set; otherwise shows "你没有权限查看数据！" and returns false.
bool CheckRightFlag(bool flag);
bool CheckRightFlag(RightFlag flag);
// Switch n: numbers up to 100 from the values cached at login (no database access), higher
// numbers read from Sysbase on every call (0 when missing). Errors there propagate.
int GetSysbaseValue(int switchNumber);

// The rights to change and to delete base data (staff, partners, cars...): MayRun of
// kEditBaseData / kDeleteBaseData (ActionRight.h).
bool MayEditBaseData();
bool MayDeleteBaseData();

} // namespace core
