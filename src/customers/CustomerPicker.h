#pragma once

#include <QString>
#include <optional>

namespace customers {

// The customer picker of the order windows: the customer list as a modal dialog of its own
// (never the docked list). 选择 or a double-click on a row returns that row's customer code;
// closing in any other way returns nothing and the order keeps its customer.
std::optional<QString> PickCustomerCode();

} // namespace customers
