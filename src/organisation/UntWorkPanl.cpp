/*
 * The work plan list is a WorkRecordList for the plan kind, laid out by WorkPlanListDefinition.
 */
#include "organisation/UntWorkPanl.h"

namespace organisation {

TFrmWorkPanl::TFrmWorkPanl(QWidget* parent) : WorkRecordList(WorkKind::Plan, WorkPlanListDefinition(), parent) {}

TFrmWorkPanl::~TFrmWorkPanl() = default;

} // namespace organisation
