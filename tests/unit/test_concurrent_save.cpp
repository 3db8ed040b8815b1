// Two workstations saving the same part at the same moment: a second
// process (forked, with its own connections) and this one save a part's
// frame and its parts list in step, round after round. Each round must end
// with one writer's rows, never a mix of both or twice as many.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "DbFixture.h"
#include "DbSave.h"
#include "TestRun.h"
#include "ado/adosim.h"

namespace {

class ConcurrentSaveTest : public PluginTest {
protected:
    ShopDb m_shop;
};

CString PartNo(int round) { return CString(L"CC-") + CString(std::to_wstring(round).c_str()); }

// One workstation's save of the part: its frame record, then its parts
// list of three rows marked with the writer's letter.
bool SavePart(int round, const wchar_t* writer) {
    CString part = PartNo(round);
    CMapStringToString frame;
    frame.SetAt(L"DRAW'NO.", part);
    frame.SetAt(L"PART'NAME", writer);
    if (!SaveFrameToDb(frame)) return false;
    if (!CheckRowsNotApproved(g_DetailRows, part)) return false;
    CStringArray cells;
    for (int row = 1; row <= 3; ++row) {
        cells.Add(CString(writer) + CString(std::to_wstring(row).c_str()));
        for (const wchar_t* cell : {L"M-1", L"螺母", L"2", L"", L"五金"}) cells.Add(cell);
    }
    return ReplaceTableRows(g_DetailRows, L"明细栏数据", part, cells, 6);
}

TEST_F(ConcurrentSaveTest, TwoWritersOfThePartEndWithOneWritersRows) {
    const int kRounds = 100;
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other workstation: waits for each round's start, saves, says so.
        close(go[1]);
        close(done[0]);
        int failures = 0;
        char c;
        for (int round = 0; round < kRounds && read(go[0], &c, 1) == 1; ++round) {
            failures += SavePart(round, L"B") ? 0 : 1;
            if (write(done[1], "x", 1) != 1) break;
        }
        _exit(failures == 0 ? 0 : 1);
    }
    close(go[0]);
    close(done[1]);
    // However this side ends, the other one sees the end of its rounds and stops.
    struct Stop {
        int go;
        pid_t other;
        int status = 0;
        ~Stop() {
            if (go >= 0) close(go);
            if (other > 0) waitpid(other, &status, 0);
        }
    } stop{go[1], other};
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(write(go[1], "x", 1), 1);
        failures += SavePart(round, L"A") ? 0 : 1;
        char c;
        ASSERT_EQ(read(done[0], &c, 1), 1);

        std::string part = win::ToUtf8(PartNo(round).Str());
        auto rows = m_shop.Rows("SELECT Fcode FROM TbMaterial WHERE PartNo = '" + part + "' AND Step = 3 ORDER BY Fcode");
        ASSERT_EQ(rows.size(), 3u) << "round " << round;
        std::set<char> writers;
        for (size_t i = 0; i < rows.size(); ++i) {
            writers.insert(rows[i][0][0]);
            EXPECT_EQ(rows[i][0].substr(1), std::to_string(i + 1)) << "round " << round;
        }
        EXPECT_EQ(writers.size(), 1u) << "round " << round << ": rows of both writers";
        // A database file serves one workstation; the server's writers take
        // turns on the record too, so the second one edits what the first added.
        if (ShopDb::OnPostgres()) {
            EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = '" + part + "'"), 1)
                << "round " << round;
        }
    }
    close(stop.go);
    stop.go = -1;
    ASSERT_EQ(waitpid(other, &stop.status, 0), other);
    stop.other = 0;
    EXPECT_TRUE(WIFEXITED(stop.status) && WEXITSTATUS(stop.status) == 0) << "the other writer failed a save";
    close(done[0]);
    EXPECT_EQ(failures, 0);
}

}  // namespace
