// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace excel {
void StartObjects();
}  // namespace excel

namespace excel {

void StartModule() {
    StartObjects();
}

}  // namespace excel
