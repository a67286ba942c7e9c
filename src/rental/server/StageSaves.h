#pragma once

namespace db {
class ProcRegistry;
}

namespace rental::server {

// The stage procedures of a rental or long-term order between its save and its return, each
// storing what its dialog sends into the order's stage columns in the call's one transaction:
// - P_RepZulinInfoSave_Yanche (inspection and pickup, 16 positions);
// - P_RepZulinInfoSave_Xuzu (extension, 12): the new end may not lie before the contract end;
// - P_RepZulinInfoSave_Baoting (suspension, 10): the suspended period may not end before it
//   begins, and the relief lies between 0 and the rent it relieves (rent and extension rent);
// - P_RepZulinInfoSave_Jiuyuan (rescue, 12);
// - P_RepZulinInfoSave_Chengben (cost accounting, 17).
// Every one refuses (db::Refused) a document not chosen, gone, of another kind, void or sealed
// (without the operator's seal-edit right). The extension, the suspension and the rescue, whose
// amounts the settlement counts, end with the settlement date as their dialog loaded it (13, 11
// and 13) and are refused when the order was settled since.
void registerStageSaves(db::ProcRegistry& registry);

} // namespace rental::server
