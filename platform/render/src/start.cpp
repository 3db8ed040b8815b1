// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace render {
void StartDrawBlocks();
void StartDrawCurves();
void StartDrawDimensions();
void StartDrawFaces();
void StartDrawKept();
void StartDrawTexts();
void StartPlotJobs();
}  // namespace render

namespace render {

void StartModule() {
    StartDrawBlocks();
    StartDrawCurves();
    StartDrawDimensions();
    StartDrawFaces();
    StartDrawKept();
    StartDrawTexts();
    StartPlotJobs();
}

}  // namespace render
