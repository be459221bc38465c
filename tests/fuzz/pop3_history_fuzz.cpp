// The fuzz entry of the POP3 history file: any bytes as the file that other sessions and
// programs left, then a session's whole use of it: the new messages picked from a server's
// list, the old ones, a message marked received, the file read and the account forgotten.
// Every step must succeed, and the working lists hold only messages of the server's list.
#include "mail/api/quelto_results.h"
#include "mail/transport/pop3_history.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class FuzzHistory : public QLPop3Cache {
public:
    FuzzHistory()
    {
        char folder[] = "/tmp/pop3-history-fuzz.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        folder_ = folder;
    }
    ~FuzzHistory() override
    {
        std::remove((folder_ + "/history").c_str());
        std::remove((folder_ + "/history.temp").c_str());
        rmdir(folder_.c_str());
    }
    bool GetHistoryFilePath(bool temporary, mbyte_string& path) override
    {
        const std::string name = folder_ + (temporary ? "/history.temp" : "/history");
        path.assign(name.begin(), name.end());
        return true;
    }
    void Write(const std::uint8_t* data, std::size_t size)
    {
        std::FILE* file = std::fopen((folder_ + "/history").c_str(), "wb");
        if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
            std::abort();
    }

private:
    std::string folder_;
};

const char kHost[] = "mail.example.org";
const char kUser[] = "pupil";

void Expect(bool condition)
{
    if (!condition)
        std::abort();
}

bool FromServer(const QLPop3Cache& cache, const Pop3MessageInfo& info)
{
    for (const Pop3MessageInfo& listed : cache.GetFullList())
        if (listed.uid == info.uid && listed.number == info.number)
            return true;
    return false;
}

void ExpectFromServer(const QLPop3Cache& cache)
{
    for (const Pop3MessageInfo& info : cache.GetWorkingList())
        Expect(FromServer(cache, info));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHistory cache;
    cache.Write(data, size);
    cache.AddMessage(1, "uid-1", 120);
    cache.AddMessage(2, "uid:with:colons", 340);
    cache.AddMessage(3, "", 0);
    cache.AddMessage(4, "uid-1", 560);
    Expect(cache.SelectNewMessages(kHost, kUser) == QUEL_OK);
    ExpectFromServer(cache);
    if (!cache.GetWorkingList().empty())
        Expect(cache.MarkMessageReceived(1, kHost, kUser) == QUEL_OK);
    for (const int days : {0, 1, 36500, -1}) {
        Expect(cache.EvaluateSubList(kHost, kUser, days) == QUEL_OK);
        ExpectFromServer(cache);
    }
    Expect(cache.SelectNewMessages(kHost, kUser) == QUEL_OK);
    ExpectFromServer(cache);
    std::string bytes;
    Expect(cache.ReadHistory(bytes) == QUEL_OK);
    Expect(cache.ResetHistory(kHost, kUser) == QUEL_OK);
    Expect(cache.ResetHistory("", "") == QUEL_OK);
    return 0;
}
