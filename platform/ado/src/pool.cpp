// Sessions kept for reuse, as the platform's session pooling keeps them: a
// connection closed by the program leaves its verified session idle, and
// the next connection of the same server, database and login takes it
// instead of logging in again. Failures are remembered for the rest of the
// user's action: a connection that already waited out its time-out does not
// make every later step of the same action wait again.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <map>
#include <vector>

#include "internal.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace ado {
namespace {

// An idle session goes after a minute unused, as pooled sessions do.
const unsigned long long kIdleMs = 60000;
// Idle sessions kept per key; a program that nests connections needs a few.
const size_t kIdlePerKey = 8;

struct Idle {
    std::unique_ptr<Backend> backend;
    unsigned long long since = 0;
};

struct PoolState {
    std::map<std::string, std::vector<Idle>> idle;  // most recently used last
    // Failures of the current action by key; only inside a command.
    std::map<std::string, DbError> remembered;
    unsigned long long action = 0;  // the script's actions when remembered
    int commandDepth = 0;
    unsigned long long loginChecks = 0;
};
PoolState& Pool() {
    static PoolState state;
    return state;
}

// A key made with a secret of this process: equal logins give equal keys,
// and nothing outside the process can learn a password from one.
const std::string& Secret() {
    static const std::string secret = [] {
        unsigned char bytes[32];
        return RAND_bytes(bytes, sizeof bytes) == 1 ? std::string(reinterpret_cast<char*>(bytes), sizeof bytes)
                                                    : std::string();
    }();
    return secret;
}

bool Remembers(Cause cause) {
    return cause == Cause::Busy || cause == Cause::Unreachable || cause == Cause::NoDatabase ||
           cause == Cause::LoginRefused || cause == Cause::ServerGone;
}

void DropIdle(const std::string& key) { Pool().idle.erase(key); }

// Failures belong to one action of the user: a later one starts afresh.
void ForgetEarlierActions() {
    PoolState& p = Pool();
    unsigned long long now = sim::Script::Get().Actions();
    if (now != p.action) {
        p.remembered.clear();
        p.action = now;
    }
}

}  // namespace

std::string SessionKey(const std::wstring& server, const std::string& location, const std::wstring& catalog,
                       const std::wstring& user, const std::wstring& password) {
    if (Secret().empty()) return {};
    std::string data;
    for (const std::string& part : {win::ToUtf8(Fold(server)), location, win::ToUtf8(catalog), win::ToUtf8(user),
                                    win::ToUtf8(password)}) {
        data += std::to_string(part.size()) + ":" + part;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), Secret().data(), static_cast<int>(Secret().size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length))
        length = 0;
    std::fill(data.begin(), data.end(), '\0');
    return std::string(reinterpret_cast<char*>(out), length);
}

std::unique_ptr<Backend> TakeIdleSession(const std::string& key) {
    if (key.empty()) return nullptr;
    auto found = Pool().idle.find(key);
    if (found == Pool().idle.end()) return nullptr;
    std::vector<Idle>& sessions = found->second;
    const unsigned long long now = win::ClockNow();
    while (!sessions.empty()) {
        Idle last = std::move(sessions.back());
        sessions.pop_back();
        // A session unused too long, one whose file was replaced or one the
        // server dropped meanwhile is closed, not handed out.
        if (now - last.since <= kIdleMs && last.backend->Reusable()) return std::move(last.backend);
    }
    Pool().idle.erase(found);
    return nullptr;
}

void KeepIdleSession(const std::string& key, std::unique_ptr<Backend> backend) {
    if (key.empty() || !backend->Reusable()) return;  // closed as it goes
    std::vector<Idle>& sessions = Pool().idle[key];
    if (sessions.size() >= kIdlePerKey) sessions.erase(sessions.begin());
    sessions.push_back({std::move(backend), win::ClockNow()});
}

const DbError* RememberedFailure(const std::string& key) {
    if (Pool().commandDepth <= 0 || key.empty()) return nullptr;
    ForgetEarlierActions();
    auto found = Pool().remembered.find(key);
    return found == Pool().remembered.end() ? nullptr : &found->second;
}

void NoteFailure(const std::string& key, const DbError& error) {
    if (key.empty() || !Remembers(error.cause)) return;
    // After a failure the login is checked again: no idle session of the
    // key is trusted any longer.
    DropIdle(key);
    if (Pool().commandDepth <= 0) return;
    ForgetEarlierActions();
    Pool().remembered.emplace(key, error);
}

void NoteFailure(DbConnection& connection, const DbError& error) {
    if (error.cause == Cause::Busy || error.cause == Cause::ServerGone) connection.failed = true;
    NoteFailure(connection.key, error);
}

void LoginChecked() { ++Pool().loginChecks; }

}  // namespace ado

namespace adosim {
unsigned long long LoginChecks() { return ado::Pool().loginChecks; }
int IdleSessions() {
    size_t n = 0;
    for (auto& [key, sessions] : ado::Pool().idle) n += sessions.size();
    return static_cast<int>(n);
}
}  // namespace adosim

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace ado {
void StartPool() {
    // A command of the host, or a message of its main loop, is where the
    // user's actions happen; outside one every call stands alone.
    sim::RegisterDispatchCheck({[] {
                                    ++Pool().commandDepth;
                                    Pool().remembered.clear();
                                },
                                [](const std::string&) {
                                    if (--Pool().commandDepth <= 0) {
                                        Pool().commandDepth = 0;
                                        Pool().remembered.clear();
                                    }
                                }});
    // Every run starts without sessions: its servers are its own.
    sim::RegisterModuleHooks({"ado.pool", [] { Pool() = PoolState(); }, nullptr});
}
}  // namespace ado
