#pragma once

#include "core/base/ActionRight.h"

namespace finance {

// The rights of the coupon list's actions, with what an operator without one is told.
inline constexpr core::ActionRight kCouponAdd{500801, u"你没有权限添加！"};
inline constexpr core::ActionRight kCouponImport{500801, u"你没有权限导入！"};
inline constexpr core::ActionRight kCouponEdit{500802, u"你没有权限修改！"};
inline constexpr core::ActionRight kCouponDelete{500803, u"你没有权限删除！"};
inline constexpr core::ActionRight kCouponVoid{500804, u"你没有权限作废！"};
inline constexpr core::ActionRight kCouponDeleteAll{500805, u"你没有权限删除！"};

} // namespace finance
