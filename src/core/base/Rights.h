#pragma once

#include <QString>
#include <array>

namespace core {

// The rights read at login, one flag per right id, that windows use to show or enable their
// buttons and links (Qx + family + action): a change shows at the next login. An action checks
// its right when it runs (HasRight, MayRun), and the document gate looks the sealed-edit rights
// up on the server.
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
static_assert(RightFlagCount == 78, "the login reads 78 rights");

// The right id (PowerId) each flag caches.
int rightFlagId(RightFlag flag);

using RightFlagSet = std::array<bool, RightFlagCount>;

// True for the operator ADMIN (any letter case), for id 0, and for ids the operator holds now
// (UserPower, one read of its key on every call: a right granted or revoked holds at once) while
// his account exists with the password he logged in with (core::server::operatorHoldsRight).
// Errors propagate.
bool HasRight(int powerId);
// The right a login flag caches, read now as HasRight reads it: what an action asks, where the
// cached flag only shows or enables its button.
bool HasRight(RightFlag flag);
// True when the flag is set; otherwise shows "你没有权限查看数据！" and returns false. With a
// RightFlag the right is read now (HasRight).
bool CheckRightFlag(bool flag);
bool CheckRightFlag(RightFlag flag);
// Switch n, read from Sysbase on every call, so a switch changed in the settings holds at once
// on every workstation (0 when missing). Errors propagate.
int GetSysbaseValue(int switchNumber);

// The rights to change and to delete base data (staff, partners, cars...): MayRun of
// kEditBaseData / kDeleteBaseData (ActionRight.h).
bool MayEditBaseData();
bool MayDeleteBaseData();

} // namespace core
