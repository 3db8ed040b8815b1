// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace host {
void StartHost();
}  // namespace host

namespace host {

void StartModule() {
    StartHost();
}

}  // namespace host
