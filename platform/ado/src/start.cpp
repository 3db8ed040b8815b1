// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
void StartCom();
namespace ado {
void StartConnect();
void StartPool();
}  // namespace ado

namespace ado {

void StartModule() {
    StartCom();
    StartConnect();
    StartPool();
}

}  // namespace ado
