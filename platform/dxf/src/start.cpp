// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace dxf {
void StartEntityAreas();
void StartEntityCurves();
void StartEntityCurves2();
void StartEntityDimension();
void StartEntityFaces();
void StartEntityInsert();
void StartEntityText();
void StartFiles();
void StartHeader();
void StartTableDimstyle();
void StartTableRecords();
}  // namespace dxf

namespace dxf {

void StartModule() {
    StartEntityAreas();
    StartEntityCurves();
    StartEntityCurves2();
    StartEntityDimension();
    StartEntityFaces();
    StartEntityInsert();
    StartEntityText();
    StartFiles();
    StartHeader();
    StartTableDimstyle();
    StartTableRecords();
}

}  // namespace dxf
