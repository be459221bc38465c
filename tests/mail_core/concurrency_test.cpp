// Listed first among the test sources, so that these threads are the first to reach the
// character-set registry and the code-page tables: both must be built exactly once while
// several threads ask for them at the same moment.
#include "mail/core/character_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ProcessWideState, FirstUseFromManyThreads)
{
    const mbyte_string texts[] = {u"\u570b\u6587", u"\uc548\ub155", u"\u6c49\u5b57", u"\u3053\u3093\u306b\u3061\u306f",
                                  u"\u041f\u0440\u0438", u"r\u00e9sum\u00e9", u"\uff71\uff72"};
    const char* expected[] = {"big5", "ks_c_5601-1987", "gb2312", "iso-2022-jp", "koi8-r", "iso-8859-1",
                              "csISO2022JP"};
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) {
            }
            for (int round = 0; round < 7; ++round) {
                const int i = (t + round) % 7;
                std::string bytes;
                const CS::CharacterSet* set =
                    QLCharacterSet::ConvertWithBestCharacterSet(texts[i].data(), texts[i].size(), bytes);
                mbyte_string back;
                if (set->GetName() != expected[i] || set->ToUnicode(bytes.data(), bytes.size(), back) != bytes.size() ||
                    back != texts[i])
                    ++wrong;
            }
        });
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
