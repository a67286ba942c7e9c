#pragma once

#include "core/base/ActionRight.h"

namespace customers {

// The rights of the SMS queue's actions, with what an operator without one is told: 201702 adds,
// changes, deletes and sends one message; 201706 marks, deletes and sends the whole list.
inline constexpr core::ActionRight kSmsAdd{201702, u"没有新增权限,不能操作！"};
inline constexpr core::ActionRight kSmsEdit{201702, u"没有修改权限,不能操作！"};
inline constexpr core::ActionRight kSmsDelete{201702, u"没有删除权限,不能操作！"};
inline constexpr core::ActionRight kSmsSend{201702, u"没有发送权限,不能操作！"};
inline constexpr core::ActionRight kSmsBatch{201706, u"没有短信批处理权限！"};

} // namespace customers
