// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace dxf {
void StartEntityAreas();
void StartEntityCurves();
void StartEntityDimension();
void StartEntityEllipsesSplines();
void StartEntityFaces();
void StartEntityInsert();
void StartEntityPolylines();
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
    StartEntityDimension();
    StartEntityEllipsesSplines();
    StartEntityFaces();
    StartEntityInsert();
    StartEntityPolylines();
    StartEntityText();
    StartFiles();
    StartHeader();
    StartTableDimstyle();
    StartTableRecords();
}

}  // namespace dxf
