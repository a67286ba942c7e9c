#pragma once

namespace db {
class Connection;
}

namespace documents {

// The SMS kinds of the owner of an affiliated car.
inline constexpr int kOwnerBusinessSms = 11;   // 挂靠业务短信: a rental of the car was saved
inline constexpr int kOwnerSettlementSms = 12; // 挂靠结算短信: the owner was paid

// Queues one message to the owner of an affiliated car, when switch 24 is set.
// Kind 11 with the id of a rental or long-term order: the settings' GuakaoYewuDx filled from the
// order and from the contract its GuakaoCode names (the owner's mobile and name); the order
// then carries GuakaoFlag bit 128 so its later saves do not queue the message again.
// Any other kind (12) with the id of an affiliation contract: GuakaoJiesuanDx filled from it.
// Placeholders the kind does not know stay as typed; dates read "yyyy年MM月dd日", amounts their
// shortest decimal. Without the owner's mobile it shows "没有电话号码不能发送.." once and queues
// nothing: the contract then carries GuakaoFlag bit 128, and later calls stay silent while the
// owner has no mobile (the contract's save clears the mark). The dx row and bit 128 of the order
// are written together (a savepoint inside the caller's transaction, such as the owner
// settlement's); database errors propagate.
void SendGuakaoMsg(int kind, int fixNum);
void SendGuakaoMsg(db::Connection& conn, int kind, int fixNum);

// What an owner message leaves to be told: NoPhone where SendGuakaoMsg shows
// "没有电话号码不能发送..".
enum class OwnerNotice { None, NoPhone };
// SendGuakaoMsg without the box, for a caller inside a transaction: it tells the notice
// (TellOwnerNotice) once it has committed, so no box waits while rows are held.
OwnerNotice QueueGuakaoMsg(db::Connection& conn, int kind, int fixNum);
void TellOwnerNotice(OwnerNotice notice);

// What the rental and long-term order windows run after a successful save: when switch 24 is 1
// and the order's car is affiliated (GuakaoFlag bit 1) while its owner has not been told yet
// (bit 128 clear), SendGuakaoMsg(11, fixNum).
void SendGuakaoMsgAfterSave(int fixNum);
void SendGuakaoMsgAfterSave(db::Connection& conn, int fixNum);
// The same without the box (see QueueGuakaoMsg).
OwnerNotice QueueGuakaoMsgAfterSave(db::Connection& conn, int fixNum);

} // namespace documents
